// The passes of a true-colour read: count, choose, map.
#include "readers/true_colour.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "colour/colour_reduction.h"
#include "colour/fine_palette.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "readers/picture_capture.h"
#include "ui/input.h"

namespace {

// One source row of red, green, blue triples.
uint8_t SourceRow[kMaxSourcePixels * 3 + 4];

// The rows the colour reduction works on: the reader's, or when the picture is shown
// reduced, the averages of its blocks, as each block is complete.
struct ReducedRows {
    ReaderContext& context;
    const TrueColourSource& source;
    int next = 0;   // the next source row in file order
};

// The next row to reduce: its pixels and its store row; nullptr at the end, or when a row
// could not be read (ImageStatus 2) or the user aborted (ImageStatus 4). The abort test
// and the progress step of a reduced picture go with every source row.
const uint8_t* NextRow(ReducedRows& rows, int& storeRow, bool stepProgress)
{
    ReaderContext& context = rows.context;
    if (context.reduction == 0) {
        if (rows.next >= context.height) return nullptr;
        if (!rows.source.readRow(context, SourceRow)) {
            ImageStatus = kStatusFailed;
            return nullptr;
        }
        storeRow = StoreRow(context, rows.next++);
        return SourceRow;
    }
    while (rows.next < context.height) {
        if (!rows.source.readRow(context, SourceRow)) {
            ImageStatus = kStatusFailed;
            return nullptr;
        }
        const int row = StoreRow(context, rows.next++);
        if (AbortRequested()) {
            ImageStatus = kStatusCancelled;
            return nullptr;
        }
        if (stepProgress) ProgressBox(kProgressStep);
        if (const uint8_t* out = ReducerTake(context.reducer, SourceRow, row, storeRow)) return out;
    }
    if (ImageStatus != kStatusGoingOn) return nullptr;
    return ReducerFinish(context.reducer, storeRow);
}

void StartRows(ReaderContext& context)
{
    if (context.reduction)
        ReducerStart(context.reducer, ReduceBy::Averaging, context.reduction, context.width, context.height);
}

bool CountingPass(ReaderContext& context, const TrueColourSource& source, int width, bool fine)
{
    ProgressBox(kProgressMessage, "Building Histogram...");
    StartRows(context);
    ReducedRows rows{context, source};
    int storeRow = 0;
    while (const uint8_t* p = NextRow(rows, storeRow, false)) {
        if (fine)
            CountFineLine(p, width);
        else
            for (int x = 0; x < width; ++x, p += 3) CountPixel(p[0], p[1], p[2]);
        if (context.reduction == 0 && AbortRequested()) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    }
    return ImageStatus == kStatusGoingOn;
}

}  // namespace

int ColourCountRow()
{
    switch (ImageHeader.kind) {
    case ImageKind::PcxColour: return 15;
    case ImageKind::TiffColour: return 17;
    default: return 10;
    }
}

void ReduceTrueColour(ReaderContext& context, const TrueColourSource& source, int colourCountRow)
{
    const int method = Settings.PaletteMethod;
    const int width = context.reduction ? context.reducer.width : std::min<int>(context.width, kMaxLineBytes);
    if (context.reduction == 0) context.width = static_cast<uint16_t>(width);
    ScreenPalette& palette = ImageHeader.palette;

    if (method == kPaletteStandard) {
        palette = StandardPalette;
    } else {
        const bool fine = method == kPaletteFine;
        palette = ScreenPalette{};
        if (fine) {
            ClearFineHistogram();
            if (!CountingPass(context, source, width, true)) return;
        } else if (source.counted && context.reduction == 0) {
            ProgressBox(kProgressMessage, "Building Histogram...");
        } else {
            ClearColourHistogram();
            if (!CountingPass(context, source, width, false)) return;
        }
        // Also in the second stage of a JPEG read, whose first stage drew the panel.
        ColourCountPlace place{PanelWanted(context.request), colourCountRow};
        if (!(fine ? FinePaletteChoice(palette, place) : PaletteChoice(palette, place))) return;
        ProgressBox(kProgressClear);
        if (!source.rewind(context)) {
            ImageStatus = kStatusFailed;
            return;
        }
        if (method == kPaletteOptDith) StartLineDiffusion(palette);
        if (fine) ResetFineDiffusion(width);
    }

    StartRows(context);
    ReducedRows rows{context, source};
    int storeRow = 0;
    const int storedHeight = context.reduction ? context.reducer.height : context.height;
    while (const uint8_t* p = NextRow(rows, storeRow, true)) {
        KeepTrueColourRow(storeRow, width, storedHeight, p);
        uint8_t* out = context.line;
        if (method == kPaletteStandard) {
            for (int x = 0; x < width; ++x, p += 3) out[x] = MapStandard(p[0] >> 2, p[1] >> 2, p[2] >> 2);
        } else if (method == kPaletteOptimize) {
            for (int x = 0; x < width; ++x, p += 3) out[x] = MapOptimised(p[0], p[1], p[2]);
        } else if (method == kPaletteFine) {
            FineDiffusionLine(p, width, out, palette);
        } else {
            ErrorDiffusionLine(p, width, out);
        }
        if (context.reduction == 0) {
            if (!FramePutLine(context.request, out, storeRow, width)) return;
        } else {
            XmemPutLine(out, storeRow, width, FrameStore(context.request));
            if (ImageStatus != kStatusGoingOn) return;
        }
    }
}
