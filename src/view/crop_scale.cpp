#include <cctype>

#include "core/settings.h"
#include "view/colour_viewer.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "view/viewer_parts.h"
#include "platform/bgi.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "writers/screen_writers.h"

namespace {

constexpr int kLeftButton = 1, kRightButton = 2;
constexpr int kCtrlLeft = 0x7300, kCtrlRight = 0x7400;
// The corners never come closer than this, so the box always has an inside.
constexpr int kMinimumGap = 2;
constexpr int kBigStep = 10;

struct Box {
    int left, top, right, bottom;
};

class CropBox {
public:
    CropBox(int screenWidth, int screenHeight, bool scale)
        : width_(screenWidth), height_(screenHeight), scale_(scale), box_{0, 0, screenWidth - 1, screenHeight - 1},
          movingTopLeft_(!scale) {}

    const Box& box() const { return box_; }

    // The dotted frame is XORed on: drawing it twice takes it off again.
    void Frame() const { DrawFrame(box_.left, box_.top, box_.right, box_.bottom, 2, 255, true); }

    void ShowSize() const
    {
        BgiSetFillStyle(kSolidFill, UiColours.black);
        BgiBar(0, 0, 100, 10);
        BgiSetColour(UiColours.green);
        GraphicsPrint(2, 2, "%u x %u", static_cast<unsigned>(box_.right - box_.left + 1),
                      static_cast<unsigned>(box_.bottom - box_.top + 1));
    }

    void MoveCorner(int dx, int dy)
    {
        if (movingTopLeft_) SetTopLeft(box_.left + dx, box_.top + dy);
        else SetBottomRight(box_.right + dx, box_.bottom + dy);
    }

    void SetTopLeft(int x, int y)
    {
        Box moved = box_;
        moved.left = Clamp(x, 0, box_.right - kMinimumGap);
        moved.top = Clamp(y, 0, box_.bottom - kMinimumGap);
        Change(moved);
    }

    void SetBottomRight(int x, int y)
    {
        Box moved = box_;
        moved.right = Clamp(x, box_.left + kMinimumGap, width_ - 1);
        moved.bottom = Clamp(y, box_.top + kMinimumGap, height_ - 1);
        Change(moved);
    }

    // T: the top-left corner in crop form; in scale form that corner stays at (0, 0), so T
    // takes the bottom-right one as B does.
    void ChooseTop() { movingTopLeft_ = !scale_; }
    void ChooseBottom() { movingTopLeft_ = false; }

    // While `button` is held, one corner follows the pointer (pixels / 8).
    void Follow(int button, bool topLeft)
    {
        for (;;) {
            ReadPointerPixels();
            if (!(Buttons & button)) return;
            if (topLeft) SetTopLeft(PointerColumn / 8, PointerRow / 8);
            else SetBottomRight(PointerColumn / 8, PointerRow / 8);
        }
    }

private:
    static int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

    void Change(const Box& moved)
    {
        if (moved.left == box_.left && moved.top == box_.top && moved.right == box_.right && moved.bottom == box_.bottom)
            return;
        Frame();
        box_ = moved;
        Frame();
    }

    int width_, height_;
    bool scale_;
    Box box_;
    bool movingTopLeft_;
};

void WaitForRelease(int button)
{
    do ReadPointer();
    while (Buttons & button);
}

// The user moves the box; false when Escape ended it (nothing is to be saved).
bool ChooseBox(CropBox& crop, bool scale)
{
    for (;;) {
        crop.ShowSize();
        int code = WaitKeyOrButtons();
        switch (code) {
        case Key::Enter: return true;
        case Key::Escape: return false;
        case kLeftButton:
            if (scale) {
                // The scale box keeps its top-left corner at (0, 0).
                ErrorBeep();
                WaitForRelease(kLeftButton);
            } else {
                crop.Follow(kLeftButton, true);
            }
            break;
        case kRightButton: crop.Follow(kRightButton, false); break;
        case '4': case Key::Left: crop.MoveCorner(-1, 0); break;
        case '6': case Key::Right: crop.MoveCorner(1, 0); break;
        case '8': case Key::Up: crop.MoveCorner(0, -1); break;
        case '2': case Key::Down: crop.MoveCorner(0, 1); break;
        case kCtrlLeft: crop.MoveCorner(-kBigStep, 0); break;
        case kCtrlRight: crop.MoveCorner(kBigStep, 0); break;
        case Key::PgUp: crop.MoveCorner(0, -kBigStep); break;
        case Key::PgDn: crop.MoveCorner(0, kBigStep); break;
        case 'T': case 't': crop.ChooseTop(); break;
        case 'B': case 'b': crop.ChooseBottom(); break;
        case Key::Home: crop.SetTopLeft(0, 0); break;
        case Key::End: crop.SetBottomRight(DisplayState.info.xResolution - 1, DisplayState.info.yResolution - 1); break;
        default: ErrorBeep(); break;
        }
    }
}

// The save prompt after the box: the region is written in the format the answer names.
void SaveAsPrompt()
{
    BothWindowsToBankZero();
    char answer[kPromptAnswerBytes];
    // Five formats in a box that still fits the 320 pixels of mode 13h.
    if (!AskInViewerBox(316, "Save <G>IF,<B>MP,<J>PG,<N>PNG,<Z>oft: ", 304, answer)) return;
    switch (std::tolower(static_cast<unsigned char>(answer[0]))) {
    case 'g': SaveScreenGif(); break;
    case 'z': SaveScreenPcx(); break;
    case 'b': SaveScreenBmp(); break;
    case 'j': SaveScreenJpeg(); break;
    case 'n': SaveScreenPng(); break;
    default: break;
    }
}

}  // namespace

int CropOrScale(const ViewRequest& request, bool scale)
{
    const int width = DisplayState.info.xResolution, height = DisplayState.info.yResolution;
    CropBox crop(width, height, scale);
    {
        SavedScreenRect sizeLine(0, 0, 100, 10);
        if (!sizeLine.ok()) {
            AllocationFailureLine();
            return 1;
        }
        crop.Frame();
        SetPointerRange(0, 8 * width - 1, 0, 8 * height - 1);
        SetMickeyRatio(1, 1);
        bool keep = ChooseBox(crop, scale);
        crop.Frame();
        sizeLine.Restore();
        BgiSetWriteMode(kCopyPut);
        BgiSetLineStyle(kSolidLine, 0, kNormWidth);
        if (!keep) return 0;
    }

    const Box& box = crop.box();
    DisplayArea.left = static_cast<int16_t>(box.left);
    DisplayArea.top = static_cast<int16_t>(box.top);
    DisplayArea.right = static_cast<int16_t>(box.right);
    DisplayArea.bottom = static_cast<int16_t>(box.bottom);
    if (scale) {
        // The whole picture is drawn once into the box, as an array draws a cell.
        ViewRequest cell = request;
        cell.imageNumber = 1;
        cell.arrayMode = true;
        ArrayMode = 1;
        BgiClearDevice();
        if (PalettePending) {
            WorkingPalette = ImageHeader.palette;
            LoadPalette(WorkingPalette);
            ChooseUiColours(WorkingPalette);
        }
        ColourViewer(cell);
        ArrayMode = 0;
    } else {
        MaskOutsideBox(box.left, box.top, box.right, box.bottom);
    }
    SaveAsPrompt();
    return 0;
}

void MaskOutsideBox(int left, int top, int right, int bottom)
{
    const int lastX = DisplayState.info.xResolution - 1, lastY = DisplayState.info.yResolution - 1;
    auto fill = [&](int x1, int y1, int x2, int y2) {
        // The side bands reach one row beyond the box; keep them on the screen.
        if (y1 < 0) y1 = 0;
        if (y2 > lastY) y2 = lastY;
        BgiBar(x1, y1, x2, y2);
    };
    BgiSetFillStyle(kSolidFill, UiColours.black);
    if (top > 0) fill(0, 0, lastX, top - 1);
    if (bottom + 1 <= lastY) fill(0, bottom + 1, lastX, lastY);
    if (left > 0) fill(0, top - 1, left - 1, bottom + 1);
    if (right + 1 <= lastX) fill(right + 1, top - 1, lastX, bottom + 1);
}
