// The decoding paths of the TGA reader. Gray pictures (and true-colour ones of 8 bits, one
// value a pixel without a map) keep their gray values as indices into the gray ramp;
// colour-mapped 8-bit pictures keep their indices and the colour map; wider pixels go
// through the colour reduction (one pass to the standard palette, or the counting pass and
// the mapping pass of Optimize and Opt/Dith).
//
// In the JPEG stage the palette of a picture kept in the index-page store is written to
// the JPEG palette file, and read back when the picture is shown again from that store.
#include <cstring>

#include "colour/colour_reduction.h"
#include "display/display_modes.h"
#include "readers/jpeg_read.h"
#include "readers/picture_capture.h"
#include "readers/tga_read.h"
#include "readers/true_colour.h"

namespace {

// Gray and palette pictures: one index per pixel, stored as it comes.
void DecodeIndexRows(ReaderContext& context)
{
    for (int i = 0; i < context.height; ++i) {
        TgaReadIndexRow(context, context.line);
        if (!FramePutSourceLine(context, context.line, StoreRow(context, i), context.lineBytes)) return;
    }
}

// Image types the reader does not know: nothing is decoded. The store gets blank rows so
// that the viewer shows an empty picture of the header's size, not what an earlier
// picture left in that memory.
void BlankRows(ReaderContext& context)
{
    if (Tga.depth != 8) ImageHeader.palette = StandardPalette;
    std::memset(context.line, 0, sizeof context.line);
    for (int i = 0; i < context.height; ++i)
        if (!FramePutSourceLine(context, context.line, StoreRow(context, i), context.lineBytes)) return;
}

void SavePaletteForIndexPage(const ViewRequest& request)
{
    if (!SaveJpegPaletteFile(ImageHeader.palette)) ReportFailure(request, 24, 13, "ERROR saving JPEG palette file");
}

}  // namespace

void TgaDecodeImage(ReaderContext& context)
{
    const ViewRequest& request = context.request;
    std::memset(context.line, 0, sizeof context.line);

    // A JPEG picture shown again from the index-page store: its palette was kept in the
    // palette file, the rows are in the store.
    if (Tga.jpegStage && request.imageAlreadyStored) {
        if (!LoadJpegPaletteFile(ImageHeader.palette)) ReportFailure(request, 24, 13, "ERROR reading JPEG palette file");
        return;
    }
    if (!TgaRewind(context)) {
        ImageStatus = kStatusFailed;
        return;
    }

    if (!TgaKnownType(Tga.imageType)) {
        BlankRows(context);
    } else if (TgaGrayType(Tga.imageType, Tga.depth)) {
        ImageHeader.palette = GrayRampPalette;
        KeepFileGrayRamp();
        DecodeIndexRows(context);
    } else if (Tga.depth == 8) {
        DecodeIndexRows(context);   // the palette is the colour map as read (or as it was)
    } else {
        // The colour count belongs in the panel: the TGA panel, or the JPEG stage's panel
        // that its first stage drew.
        context.showPanel = true;
        ReduceTrueColour(context, TrueColourSource{TgaRewind, TgaReadRgbRow, Tga.jpegStage && JpegRowsCounted()},
                         ColourCountRow());
    }

    if (ImageStatus == kStatusGoingOn && Tga.jpegStage && request.useAlternateStore) SavePaletteForIndexPage(request);
}
