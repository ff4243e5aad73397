// The passes of a true-colour read: count, choose, map.
#include "readers/true_colour.h"

#include <cstring>

#include "core/settings.h"
#include "colour/colour_reduction.h"
#include "display/display_modes.h"
#include "ui/input.h"

namespace {

// One source row of red, green, blue triples.
uint8_t SourceRow[kMaxLineBytes * 3];

bool ReadSourceRow(ReaderContext& context, const TrueColourSource& source)
{
    if (source.readRow(context, SourceRow)) return true;
    ImageStatus = kStatusFailed;
    return false;
}

bool CountingPass(ReaderContext& context, const TrueColourSource& source)
{
    ProgressBox(kProgressMessage, "Building Histogram...");
    for (int i = 0; i < context.height; ++i) {
        if (!ReadSourceRow(context, source)) return false;
        const uint8_t* p = SourceRow;
        for (int x = 0; x < context.width; ++x, p += 3) CountPixel(p[0], p[1], p[2]);
        if (AbortRequested()) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    }
    return true;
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
    const int width = context.width > kMaxLineBytes ? kMaxLineBytes : context.width;
    context.width = static_cast<uint16_t>(width);
    ScreenPalette& palette = ImageHeader.palette;

    if (method == kPaletteStandard) {
        palette = StandardPalette;
    } else {
        palette = ScreenPalette{};
        ClearColourHistogram();
        if (!CountingPass(context, source)) return;
        // Also in the second stage of a JPEG read, whose first stage drew the panel.
        ColourCountPlace place{PanelWanted(context.request), colourCountRow};
        if (!PaletteChoice(palette, place)) return;
        ProgressBox(kProgressClear);
        if (!source.rewind(context)) {
            ImageStatus = kStatusFailed;
            return;
        }
        if (method == kPaletteOptDith) ResetErrorDiffusion();
    }

    for (int i = 0; i < context.height; ++i) {
        if (!ReadSourceRow(context, source)) return;
        const uint8_t* p = SourceRow;
        uint8_t* out = context.line;
        if (method == kPaletteStandard) {
            for (int x = 0; x < width; ++x, p += 3) out[x] = MapStandard(p[0] >> 2, p[1] >> 2, p[2] >> 2);
        } else if (method == kPaletteOptimize) {
            for (int x = 0; x < width; ++x, p += 3) out[x] = MapOptimised(p[0], p[1], p[2]);
        } else {
            for (int x = 0; x < width; ++x, p += 3) out[x] = ErrorDiffusion(p[0], p[1], p[2], x, palette);
        }
        if (!FramePutLine(context.request, out, StoreRow(context, i), width)) return;
    }
}
