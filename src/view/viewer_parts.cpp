/*
 * Covers part of a graphics screen and gives it back, and prepares and repeats the drawing of the
 * picture. AskInViewerBox ties the box pieces together: the pixels are saved, the box and prompt
 * drawn over them, the answer read and the pixels put back. The bank reset and the redraw stand
 * apart from it and work on the shared display state.
 */
#include "view/viewer_parts.h"

#include <cstdlib>

#include "view/colour_viewer.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/video.h"
#include "ui/text_ui.h"

SavedScreenRect::SavedScreenRect(int left, int top, int right, int bottom) : left_(left), top_(top)
{
    size_t size = BgiImageSize(left, top, right, bottom);
    // A size of 0 is not allocated: the buffer stays null, ok() answers false and Restore does
    // nothing.
    buffer_ = size ? std::malloc(size) : nullptr;
    if (buffer_) BgiGetImage(left, top, right, bottom, buffer_);
}

SavedScreenRect::~SavedScreenRect() { std::free(buffer_); }

void SavedScreenRect::Restore() const
{
    if (buffer_) BgiPutImage(left_, top_, buffer_, kCopyPut);
}

void BothWindowsToBankZero()
{
    // The recorded bank is dropped first, since it may no longer match the hardware.
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
}

void ViewerBox(int right, int bottom, int frameColour)
{
    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, right, bottom);
    BgiSetColour(frameColour);
    BgiRectangle(0, 0, right, bottom);
}

bool AskInViewerBox(int right, const char* prompt, int answerX, char (&answer)[kPromptAnswerBytes])
{
    answer[0] = '\0';
    // Must be saved before ViewerBox paints; the destructor frees the pixels on both ways out.
    SavedScreenRect under(0, 0, right, 10);
    if (!under.ok()) {
        AllocationFailureLine();
        return false;
    }
    ViewerBox(right, 10, UiColours.green);
    BgiSetColour(UiColours.green);
    GraphicsPrint(2, 2, prompt);
    BgiMoveTo(answerX, 2);
    GraphicsInput(answer, UiColours.black);
    under.Restore();
    return true;
}

void RedrawPicture(const ViewRequest& request)
{
    // Mode 13h is drawn straight from the store into its rows; a zoom may have brought the
    // view there since the picture was first drawn.
    if (DisplayState.mode == kMode13) {
        uint8_t* frame = VideoWriteWindow(kVideoSegment);
        // Row 199 starts at byte 63,680, so the rows end at 64,000, inside one 64 KB segment.
        for (int i = 0; i < 200; ++i) RowAddressTable[i] = frame + 320 * i;
    }
    RenderImage(request);
    MosaicSize = 2;
}
