// The plot view: the display mode, the pre-scan for the paper size, the display size, the
// bitmap in the store, the render pass with its preview, and the two-colour viewer.
#include "readers/hpgl.h"

#include "core/display_state.h"
#include "core/image_records.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/shell.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "readers/hpgl_plot.h"
#include "readers/reader_frame.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

constexpr int kBigPlot = 10000;
constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kSizeFit = 98;

bool ChooseMode(const ViewRequest& request, bool single)
{
    if (FindVesaMode(kBigPlot, kBigPlot, kPackedPixelModel, 8) == kNoMode) {
        ReportFailure(request, 24, 10, "Can't find adequate VESA 8-bit mode");
        return false;
    }
    if (single && !request.graphicsModeActive) {
        SelectVesaMode(kBigPlot, kBigPlot);
        if (ViewOutcome == 27 || ViewOutcome == 1) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    }
    return true;
}

bool ChooseSize(bool single, bool slideShow)
{
    if (single) {
        SelectDisplaySize(kBigPlot, kBigPlot);
        if (ViewOutcome == 27 || ViewOutcome == 1) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    } else {
        PlotSizeCode = slideShow ? kSizeFit : kPaperA;
    }
    return true;
}

// The preview is drawn in the two-colour 640 x 480 mode.
bool EnterPreview()
{
    if (GraphicsActive) {
        const ImageKind last = ImageHeader.lastKind;
        if (IsTwoColourKind(last)) LeaveTwoColourMode();
        else ReturnToTextMode();
    }
    DisplayState.mode = kModeMono640;
    if (!EnterTwoColourMode()) return false;
    GraphicsActive = 1;
    BgiSetColour(BgiMaxColour());
    return true;
}

void SetImageFacts()
{
    ImageHeaderRecord& h = ImageHeader;
    h.width = h.monoWidth = static_cast<uint16_t>(PlotBitmap.width);
    h.height = h.monoHeight = static_cast<uint16_t>(PlotBitmap.height);
    h.lineBytes = h.monoLineBytes = static_cast<uint16_t>(PlotBitmap.rowBytes);
    h.colourView = 0;
    DisplayState.panHorizontal = kScreenWidth <= PlotBitmap.width;
    DisplayState.panVertical = kScreenHeight <= PlotBitmap.height;
}

}  // namespace

void PlotFileView(const ViewRequest& request)
{
    FrameStart();
    const bool autoPlot = Settings.AutoPlot != 0;
    const bool single = request.imageCount == 1 && !autoPlot;
    const bool slideShow = request.imageCount > 1 && !autoPlot;

    if (!ChooseMode(request, single)) return;

    PaperSize = kPaperUnknown;
    if (!HpglInterpret(request) || ImageStatus != kStatusGoingOn) return;
    if (PaperSize == kPaperUnknown)
        PaperSize = Settings.HpglSize == kPaperA ? kPaperA : Settings.HpglSize == kPaperB ? kPaperB : kPaperC;

    if (!ChooseSize(single, slideShow)) return;
    int width = kScreenWidth, height = kScreenHeight;
    if (!slideShow) PlotBitmapSize(PlotSizeCode, kScreenWidth, kScreenHeight, width, height);
    if (!PlotBitmapOpen(width, height)) {
        ReportAllocationFailure(request);
        return;
    }
    RecordSummary(request.imageNumber, static_cast<uint16_t>(width), static_cast<uint16_t>(height), 2);

    if (!EnterPreview()) {
        PlotBitmapFree();
        return;
    }
    const bool drawn = HpglInterpret(request);
    if (drawn) {
        DoneBeep();
        Delay(250);
    }
    if (drawn && ImageStatus == kStatusGoingOn) {
        SetImageFacts();
        // A single view lets the preview be looked at before the bitmap is shown.
        if (single && !request.storeOnly) WaitKeyOrClick();
        if (single || autoPlot) FrameShow(request);
    }
    PlotBitmapFree();
}
