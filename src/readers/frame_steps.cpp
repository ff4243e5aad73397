// The steps every reader runs in the same order: open, header, panel, summary, checks,
// mode, store, decode under the progress box, viewer, release.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/process_state.h"
#include "view/colour_viewer.h"
#include "view/two_colour_viewer.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "readers/reader_frame.h"
#include "ui/input.h"

// ---- The steps ----

void FrameStart()
{
    // A key pressed before the read began must not cancel it.
    AbortRequested();
    ImageStatus = kStatusGoingOn;
}

bool FrameChooseMode(const ViewRequest& request, int width, int height, bool unchainedToo)
{
    if (!request.arrayMode && FindVesaMode(width, height, kPackedPixelModel, 8) == kNoMode &&
        (!unchainedToo || FindVesaMode(width, height, kUnchainedModel, 8) == kNoMode)) {
        ReportFailure(request, 24, 10, "Can't find adequate VESA 8-bit mode");
        return false;
    }
    if (request.imageCount == 1 && !request.arrayMode && !request.graphicsModeActive) {
        SelectVesaMode(width, height);
        if (ViewOutcome == 27 || ViewOutcome == 1) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    }
    return true;
}

bool FrameOpenStore(const ViewRequest& request, int rows, int lineBytes)
{
    // The product is formed in 64 bits: a hostile header must not wrap it into a small
    // block that the decoder then overruns.
    int64_t size = static_cast<int64_t>(rows < 0 ? 0 : rows) * XmemEven(lineBytes < 0 ? 0 : lineBytes);
    int16_t& store = FrameStore(request);
    if (request.useAlternateStore) ImageHandle = kNoBlock;
    if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &store) != 1) {
        store = kNoBlock;
        ReportAllocationFailure(request);
        return false;
    }
    return true;
}

bool FramePutLine(const ViewRequest& request, const uint8_t* line, int row, int lineBytes)
{
    if (AbortRequested()) {
        ImageStatus = kStatusCancelled;
        return false;
    }
    ProgressBox(kProgressStep);
    XmemPutLine(line, row, lineBytes, FrameStore(request));
    return ImageStatus == kStatusGoingOn;
}

namespace {

uint8_t SpanBuffer[kMaxLineBytes + 4];

int SpanCount(int rowLength, int x, int count)
{
    if (x < 0 || x >= rowLength || count <= 0) return 0;
    return std::min({count, rowLength - x, kMaxLineBytes});
}

// Where an odd span starts its even transfer: at the span, or one byte before it when the
// byte after it would lie beyond the row.
int AlignedStart(int rowLength, int x, int count)
{
    if (count % 2 == 0) return x;
    return x + count + 1 > XmemEven(rowLength) ? x - 1 : x;
}

}  // namespace

void StoreReadSpan(uint8_t* out, int16_t& store, int rowLength, int row, int x, int count)
{
    count = SpanCount(rowLength, x, count);
    if (count == 0) return;
    int start = AlignedStart(rowLength, x, count);
    XmemGetLineAt(SpanBuffer, row, rowLength, XmemEven(count), start, 0, store);
    std::memcpy(out, SpanBuffer + (x - start), static_cast<size_t>(count));
}

void StoreWriteSpan(const uint8_t* pixels, int16_t& store, int rowLength, int row, int x, int count)
{
    count = SpanCount(rowLength, x, count);
    if (count == 0) return;
    if (count % 2 == 0) {
        XmemPutLineAt(pixels, row, rowLength, count, x, 0, store);
        return;
    }
    int start = AlignedStart(rowLength, x, count);
    XmemGetLineAt(SpanBuffer, row, rowLength, count + 1, start, 0, store);
    std::memcpy(SpanBuffer + (x - start), pixels, static_cast<size_t>(count));
    XmemPutLineAt(SpanBuffer, row, rowLength, count + 1, start, 0, store);
}

void FrameShow(const ViewRequest& request)
{
    if (request.storeOnly) return;
    // Pictures of packed bits shown in a two-colour mode go to the two-colour viewer.
    if (ImageHeader.colourView == 0 && IsTwoColourKind(ImageHeader.kind))
        TwoColourViewer(request);
    else
        ColourViewer(request);
}

void FrameRelease() { XmemFree(ImageHandle); }

// ---- The whole frame for a plain reader ----

void ReadWithFrame(const ViewRequest& request, const ReaderFormat& format, void* formatState)
{
    FrameStart();
    ReaderContext context(request);
    context.format = formatState;

    if (!ByteReaderOpen(context.file, request.fileName)) {
        if (format.openFailed)
            format.openFailed(context);
        else
            ReportOpenFailure(request);
        return;
    }
    if (!format.readHeader || !format.readHeader(context)) {
        ReportFailure(request, 24, 10, format.invalidMessage);
        return;
    }
    if (context.showPanel && PanelWanted(request)) {
        DrawPanelFrame(format.panelBottomRow, request.fileName);
        if (format.panelFacts) format.panelFacts(context);
    }
    RecordSummary(request.imageNumber, context.width, context.height, context.colourCode);

    if ((context.limitBytes ? context.limitBytes : context.lineBytes) > kMaxLineBytes) {
        ReportWidthLimit(request);
        return;
    }
    if (format.checkLimits && !format.checkLimits(context)) return;
    if (context.chooseMode && !FrameChooseMode(request, context.width, context.height, format.unchainedModes)) return;
    int storeLineBytes = context.storeLineBytes ? context.storeLineBytes : context.lineBytes;
    if (!request.imageAlreadyStored && !FrameOpenStore(request, context.height, storeLineBytes)) return;

    ImageHeader.width = context.width;
    ImageHeader.height = context.height;
    ImageHeader.lineBytes = context.lineBytes;
    if (IsTwoColourKind(ImageHeader.kind)) {
        ImageHeader.monoWidth = context.width;
        ImageHeader.monoHeight = context.height;
        ImageHeader.monoLineBytes = context.lineBytes;
    }
    ProgressSetup(request, context.height);
    EnableDefaultPaletteLoading();
    if (format.readPalette) format.readPalette(context);
    ProgressBox(kProgressDraw);

    if (format.decodeImage) {
        format.decodeImage(context);
    } else if (!request.imageAlreadyStored && format.decodeLine) {
        for (int i = 0; i < context.height && ImageStatus == kStatusGoingOn; ++i) {
            if (!format.decodeLine(context, context.line)) {
                ImageStatus = kStatusFailed;
                break;
            }
            int row = StoreRow(context, i);
            if (!FramePutLine(request, context.line, row, context.lineBytes)) break;
        }
    }
    ByteReaderClose(context.file);
    if (ImageStatus == kStatusGoingOn) FrameShow(request);
    FrameRelease();
}
