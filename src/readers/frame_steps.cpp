// The steps every reader runs in the same order: open, header, panel, summary, checks,
// mode, store, decode under the progress box, viewer, release.
#include <algorithm>
#include <vector>
#include <cstdint>
#include <cstring>

#include "core/process_state.h"
#include "view/colour_viewer.h"
#include "view/two_colour_viewer.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "readers/reader_frame.h"
#include "readers/picture_capture.h"
#include "ui/input.h"

// ---- The steps ----

void FrameStart()
{
    // A key pressed before the read began must not cancel it.
    AbortRequested();
    ImageStatus = kStatusGoingOn;
    ClearFilePalette();
}

// Works in two stages: first it checks that a fitting mode exists, then it sets one, but only for
// a single picture outside array mode with graphics not yet active. In array mode both stages are
// skipped and the answer is true.
bool FrameChooseMode(const ViewRequest& request, int width, int height, bool unchainedToo)
{
    if (!request.arrayMode && FindVesaMode(width, height, kPackedPixelModel, 8) == kNoMode &&
        (!unchainedToo || FindVesaMode(width, height, kUnchainedModel, 8) == kNoMode)) {
        ReportFailure(request, 24, 10, "Can't find adequate VESA 8-bit mode");
        return false;
    }
    if (request.imageCount == 1 && !request.arrayMode && !request.graphicsModeActive) {
        SelectVesaMode(width, height);
        // Either outcome ends the read as cancelled, with no failure message from here.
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
    // FrameRelease hands ImageHandle to XmemFree whichever store was used, so a handle from an
    // earlier picture must not linger in it.
    if (request.useAlternateStore) ImageHandle = kNoBlock;
    // The range test comes before the cast, so a size such as 65535 * 40000 = 2621400000 is
    // refused rather than wrapped negative.
    if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &store) != 1) {
        store = kNoBlock;
        ReportAllocationFailure(request);
        return false;
    }
    return true;
}

bool FramePutLine(const ViewRequest& request, const uint8_t* line, int row, int lineBytes)
{
    // The abort test precedes the write, so a cancelled line is not stored; callers must stop
    // decoding on false.
    if (AbortRequested()) {
        ImageStatus = kStatusCancelled;
        return false;
    }
    ProgressBox(kProgressStep);
    XmemPutLine(line, row, lineBytes, FrameStore(request));
    // The status is read last, so a change made during the two calls above also stops the decoder.
    return ImageStatus == kStatusGoingOn;
}

bool FrameStartReduction(ReaderContext& context)
{
    const bool packed = IsTwoColourKind(ImageHeader.kind);
    if (!context.reducible || context.fileWidth > kMaxSourcePixels) return false;
    const int factor = ReductionFactor(context.width, context.height, packed);
    if (factor == 0) return false;
    context.reduction = factor;
    ReducerStart(context.reducer, packed ? ReduceBy::Majority : ReduceBy::Sampling, factor, context.width,
                 context.height);
    return true;
}

bool FramePutSourceLine(ReaderContext& context, const uint8_t* line, int row, int lineBytes)
{
    if (context.reduction == 0) return FramePutLine(context.request, line, row, lineBytes);
    if (AbortRequested()) {
        ImageStatus = kStatusCancelled;
        return false;
    }
    ProgressBox(kProgressStep);
    int stored = 0;
    if (const uint8_t* out = ReducerTake(context.reducer, line, row, stored))
        XmemPutLine(out, stored, context.reducer.lineBytes, FrameStore(context.request));
    return ImageStatus == kStatusGoingOn;
}

void FrameFinishLines(ReaderContext& context)
{
    if (context.reduction == 0 || ImageStatus != kStatusGoingOn) return;
    int stored = 0;
    if (const uint8_t* out = ReducerFinish(context.reducer, stored))
        XmemPutLine(out, stored, context.reducer.lineBytes, FrameStore(context.request));
}

bool FramePutRepeatedLines(ReaderContext& context, const uint8_t* line, int row, int lineBytes)
{
    RowReducer& r = context.reducer;
    const int end = context.reduction ? r.sourceHeight : context.height;
    if (context.reduction == 0 || r.how == ReduceBy::Averaging) {
        for (; row < end; ++row)
            if (!FramePutSourceLine(context, line, row, lineBytes)) return false;
        FrameFinishLines(context);
        return ImageStatus == kStatusGoingOn;
    }
    // Row by row up to the next block's start and through that whole block, then the first
    // row of the block after it, which finishes that block: every later block gathers the
    // same rows and would finish as the same stored row (a sample or a majority of equal
    // rows is the row's own, however many rows the block has), which stays in the
    // reducer's row.
    const int k = r.factor;
    const int gathered = std::min(end, ((row + k - 1) / k + 1) * k);
    for (; row <= gathered && row < end; ++row)
        if (!FramePutSourceLine(context, line, row, lineBytes)) return false;
    if (row >= end) {
        FrameFinishLines(context);
        return ImageStatus == kStatusGoingOn;
    }
    // With the reducer row's slack: the store moves even byte counts.
    std::vector<uint8_t> same(r.row.begin(), r.row.end());
    for (int block = gathered / k; block <= (end - 1) / k; ++block) {
        if (AbortRequested()) {
            ImageStatus = kStatusCancelled;
            return false;
        }
        XmemPutLine(same.data(), block, r.lineBytes, FrameStore(context.request));
        if (ImageStatus != kStatusGoingOn) return false;
    }
    // The block begun above is stored already: nothing is left to finish.
    std::fill(r.sums.begin(), r.sums.end(), 0u);
    r.block = -1;
    r.rowsIn = 0;
    return true;
}

namespace {

// Scratch row for both span functions, with spare room for the byte that makes an odd span even.
// Its content is good only within one call.
uint8_t SpanBuffer[kMaxLineBytes + 4];

// Clips a span at the right end of the row: in a row of 640, x = 630 with count 20 gives 10. A
// span starting left of the row is dropped whole, not clipped.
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
    // In a row of 640, one pixel at x = 639 would need bytes up to 641, so the transfer starts at
    // 638; three pixels at x = 5 fit with their extra byte and start at 5.
    return x + count + 1 > XmemEven(rowLength) ? x - 1 : x;
}

}  // namespace

void StoreReadSpan(uint8_t* out, int16_t& store, int rowLength, int row, int x, int count)
{
    count = SpanCount(rowLength, x, count);
    // `out` is left untouched when nothing of the span lies in the row.
    if (count == 0) return;
    int start = AlignedStart(rowLength, x, count);
    XmemGetLineAt(SpanBuffer, row, rowLength, XmemEven(count), start, 0, store);
    // x - start is 0 or 1, which skips the extra byte when it was fetched in front of the span.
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
    // An odd span is written by reading count + 1 bytes, laying the pixels over them and writing
    // all back, so the neighbouring pixel keeps its value.
    XmemGetLineAt(SpanBuffer, row, rowLength, count + 1, start, 0, store);
    std::memcpy(SpanBuffer + (x - start), pixels, static_cast<size_t>(count));
    XmemPutLineAt(SpanBuffer, row, rowLength, count + 1, start, 0, store);
}

void FrameShow(const ViewRequest& request)
{
    if (request.storeOnly) {
        HandOffStoredPicture(request);
        return;
    }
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

    // A line longer than the line buffer, or more rows than the store holds: the picture
    // is shown reduced, unless even that cannot make it fit. (A reader whose line length
    // is known only after its own checks makes the first test there.)
    if ((context.limitBytes ? context.limitBytes : context.lineBytes) > kMaxLineBytes && !FrameStartReduction(context)) {
        ReportWidthLimit(request);
        return;
    }
    if (format.checkLimits && !format.checkLimits(context)) return;
    int storeLineBytes = context.storeLineBytes ? context.storeLineBytes : context.lineBytes;
    if (context.reduction == 0 && !StoreHolds(context.height, storeLineBytes) && !FrameStartReduction(context)) {
        ReportWidthLimit(request);
        return;
    }
    // What the store holds and the screen shows: the picture, or the picture reduced.
    const RowReducer& reduced = context.reducer;
    const int width = context.reduction ? reduced.width : context.width;
    const int height = context.reduction ? reduced.height : context.height;
    const int lineBytes = context.reduction ? reduced.lineBytes : context.lineBytes;
    if (context.reduction) storeLineBytes = lineBytes;
    if (context.showPanel && PanelWanted(request)) PanelReduction(request, format.panelBottomRow, context.reduction);
    if (context.chooseMode && !FrameChooseMode(request, width, height, format.unchainedModes)) return;
    if (!request.imageAlreadyStored && !FrameOpenStore(request, height, storeLineBytes)) return;

    ImageHeader.width = static_cast<uint16_t>(width);
    ImageHeader.height = static_cast<uint16_t>(height);
    ImageHeader.lineBytes = static_cast<uint16_t>(lineBytes);
    if (IsTwoColourKind(ImageHeader.kind)) {
        ImageHeader.monoWidth = static_cast<uint16_t>(width);
        ImageHeader.monoHeight = static_cast<uint16_t>(height);
        ImageHeader.monoLineBytes = static_cast<uint16_t>(lineBytes);
    }
    // The bar steps with the lines of the file, reduced or not.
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
            if (!FramePutSourceLine(context, context.line, row, context.lineBytes)) break;
        }
    }
    FrameFinishLines(context);
    ByteReaderClose(context.file);
    if (ImageStatus == kStatusGoingOn) FrameShow(request);
    FrameRelease();
}
