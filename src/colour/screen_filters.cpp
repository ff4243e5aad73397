#include "colour/screen_filters.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "colour/colour_reduction.h"
#include "colour/filter_message.h"
#include "colour/screen_rows.h"
#include "display/palette_adjust.h"
#include "display/display_modes.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

constexpr int kCoveredRows = kFilterMessageBottom + 1;
constexpr int kMosaicStep = 2;

using Row = std::unique_ptr<uint8_t[]>;

Row NewRow(size_t bytes) { return Row(new (std::nothrow) uint8_t[bytes]()); }

// Everything one filter run works with.
struct FilterRun {
    const FilterKernel* kernel = nullptr;   // null for mosaic
    int method = kPaletteStandard;
    int width = 0, height = 0;              // the screen: columns 0..width - 1, rows 0..height - 1
    ScreenPalette source;                   // the colours the kernel weighs (grey for edge and emboss)
    ScreenPalette work;                     // the palette the rewritten screen needs
    // The rows above, at and below the current row, the current row kept as it was before
    // it is replaced (the next row's row above), and the row written.
    Row above, at, below, kept, output;
    // The rows under the message box as they were before the box was drawn.
    Row covered;

    bool Mosaic() const { return kernel == nullptr; }
    bool Fitted() const { return !Mosaic() && method != kPaletteStandard; }
};

bool ObtainBuffers(FilterRun& run)
{
    const size_t bytes = kMaxRowBytes;
    for (Row* row : {&run.above, &run.at, &run.below, &run.kept, &run.output}) {
        *row = NewRow(bytes);
        if (!*row) return false;
    }
    if (run.Fitted()) {
        run.covered = NewRow(bytes * kCoveredRows);
        if (!run.covered) return false;
    }
    return true;
}

// Row y of the screen as the filter found it, for the palette pass: the message box lies
// over the first rows while that pass reads them, and its colours are not the picture's.
void ReadPictureRow(const FilterRun& run, int y, uint8_t* pixels)
{
    if (y < kCoveredRows) std::memcpy(pixels, run.covered.get() + static_cast<size_t>(y) * kMaxRowBytes, kMaxRowBytes);
    else ReadScreenRow(y, pixels, run.width);
}

// Counts the filtered colours of the inner pixels (the screen's outermost rows and columns
// are left out) and chooses the work palette from them. Nothing on screen changes; the
// result is kFilterRefused when the message box could not be kept, kFilterCancelled when
// no colour was counted (PaletteChoice has said so).
int PalettePass(FilterRun& run)
{
    for (int y = 0; y < kCoveredRows && y < run.height; ++y)
        ReadScreenRow(y, run.covered.get() + static_cast<size_t>(y) * kMaxRowBytes, run.width);
    FilterMessage message;
    if (!message.ok()) {
        AllocationFailureLine();
        return kFilterRefused;
    }
    message.Show("Optimizing Color Palette...");
    ReadPictureRow(run, 0, run.above.get());
    if (run.height > 1) ReadPictureRow(run, 1, run.at.get());
    for (int y = 1; y < run.height - 1; ++y) {
        ReadPictureRow(run, y + 1, run.below.get());
        const uint8_t* const rows[3] = {run.above.get(), run.at.get(), run.below.get()};
        for (int x = 1; x < run.width - 1; ++x) {
            uint8_t colour[3];
            FilteredColour(*run.kernel, rows, x, run.width, run.source, colour);
            CountPixel(static_cast<uint8_t>(colour[0] * 4), static_cast<uint8_t>(colour[1] * 4),
                       static_cast<uint8_t>(colour[2] * 4));
        }
        // The screen does not change in this pass: the rows move up by one.
        std::swap(run.above, run.at);
        std::swap(run.at, run.below);
    }
    message.Show("Building Histogram...");
    // The box goes on return, before the caller loads the new palette, so that the picture
    // under it comes back in the colours it was drawn for.
    return PaletteChoice(run.work, ColourCountPlace{}) ? kFilterDone : kFilterCancelled;
}

// The palette entry of a filtered colour (6-bit), through CellMap: the picture's palette
// for Standard, the fitted one otherwise, with the error spread for Opt/Dith.
uint8_t EntryOf(const FilterRun& run, const uint8_t colour[3], int x)
{
    const uint8_t red = static_cast<uint8_t>(colour[0] * 4), green = static_cast<uint8_t>(colour[1] * 4),
                  blue = static_cast<uint8_t>(colour[2] * 4);
    if (run.method == kPaletteOptDith) return ErrorDiffusionInLine(red, green, blue, x, run.width, run.work);
    return MapOptimised(red, green, blue);
}

// Rewrites the screen row by row from the top. Rows y and y + 1 are read from the screen,
// which still holds them unfiltered; row y - 1 has been replaced already and comes from
// the copy kept before it was written. Row 0 stands in for row -1 and the last row for
// the one below it. False when the user stopped it.
bool KernelPass(FilterRun& run)
{
    const int last = run.height - 1;
    for (int y = 0; y <= last; ++y) {
        ReadScreenRow(y, run.at.get(), run.width);
        if (y == 0) std::memcpy(run.above.get(), run.at.get(), static_cast<size_t>(run.width));
        else std::swap(run.above, run.kept);
        ReadScreenRow(y < last ? y + 1 : last, run.below.get(), run.width);
        const uint8_t* const rows[3] = {run.above.get(), run.at.get(), run.below.get()};
        for (int x = 0; x < run.width; ++x) {
            uint8_t colour[3];
            FilteredColour(*run.kernel, rows, x, run.width, run.source, colour);
            run.output[static_cast<size_t>(x)] = EntryOf(run, colour, x);
        }
        std::memcpy(run.kept.get(), run.at.get(), static_cast<size_t>(run.width));
        WriteScreenRow(y, run.output.get(), run.width);
        if (AbortRequested() == 1) return false;
    }
    return true;
}

// Blocks of block x block pixels from the top left, each filled with its top left pixel;
// the blocks at the right and bottom edges are cut by the screen. False when the user
// stopped it.
bool MosaicPass(FilterRun& run, int block)
{
    for (int y = 0; y < run.height; y += block) {
        ReadScreenRow(y, run.at.get(), run.width);
        for (int x = 0; x < run.width; ++x) run.output[static_cast<size_t>(x)] = run.at[static_cast<size_t>(x - x % block)];
        for (int row = y; row < y + block && row < run.height; ++row) WriteScreenRow(row, run.output.get(), run.width);
        if (AbortRequested() == 1) return false;
    }
    return true;
}

// The work palette becomes the palette on screen: the working palette, in the DAC (edge
// and emboss left the DAC grey), with the UI colours found in it again.
void Finish(FilterRun& run)
{
    WorkingPalette = run.work;
    LoadPalette(WorkingPalette);
    ChooseUiColours(WorkingPalette);
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
}

bool ColourScreen()
{
    const DisplayStateRecord& d = DisplayState;
    const bool colourMode = d.mode == kMode13 || (d.mode >= kMode100 && d.mode <= kMode107);
    return colourMode && d.info.xResolution >= 1 && d.info.xResolution <= kMaxRowBytes && d.info.yResolution >= 1;
}

}  // namespace

void CellMapFromPalette(const ScreenPalette& palette)
{
    std::memset(CellMap, 0, sizeof CellMap);
    uint16_t marked[256];
    for (int j = 0; j < 256; ++j) {
        const uint8_t* colour = palette.rgb[j];
        const int cell = ((colour[0] & 63) / 4) << 8 | ((colour[1] & 63) / 4) << 4 | (colour[2] & 63) / 4;
        CellMap[cell] = static_cast<int16_t>(j);
        marked[j] = static_cast<uint16_t>(cell);
    }
    // Entry 0 marks its cell like any other: a black entry 0 keeps black areas black.
    FillUnmappedCells(marked, 256);
}

int ApplyScreenFilter(int kind, int paletteMethod, const ScreenPalette& imagePalette, int16_t& mosaicSize)
{
    if (kind != FilterType::Mosaic && !KernelOf(kind)) return kFilterRefused;
    // Two-colour displays have no palette colours to weigh; the viewer never asks there.
    if (!ColourScreen()) return kFilterRefused;

    FilterRun run;
    run.kernel = KernelOf(kind);
    // The fine palette is for what a reader brings in; a filtered screen is re-fitted as
    // Opt/Dith does it.
    run.method = paletteMethod == kPaletteFine ? kPaletteOptDith : paletteMethod;
    run.width = DisplayState.info.xResolution;
    run.height = DisplayState.info.yResolution;

    // Prepare: the work palette starts as the palette on screen; Standard maps onto the
    // picture's own palette.
    run.work = WorkingPalette;
    if (!run.Mosaic() && run.method == kPaletteStandard) {
        FilterMessage message;
        if (!message.ok()) {
            AllocationFailureLine();
            return kFilterRefused;
        }
        message.Show("Processing Color Palette...");
        CellMapFromPalette(imagePalette);
    }

    if (run.method == kPaletteOptDith) ResetErrorDiffusion();
    if (!ObtainBuffers(run)) {
        ShowErrorBox(24, 10, "Not enough memory for buffer");
        return kFilterRefused;
    }
    ClearColourHistogram();
    if (run.kernel && run.kernel->greyFirst) MakeGrey();
    run.source = WorkingPalette;

    bool finished;
    if (run.Mosaic()) {
        if (mosaicSize <= INT16_MAX - kMosaicStep) mosaicSize = static_cast<int16_t>(mosaicSize + kMosaicStep);
        finished = MosaicPass(run, mosaicSize > 0 ? mosaicSize : 1);
    } else {
        if (run.Fitted()) {
            int fitted = PalettePass(run);
            if (fitted != kFilterDone) {
                // Nothing on screen has changed and the work palette is still the one it
                // was drawn in: putting it back undoes the grey of edge and emboss.
                Finish(run);
                return fitted;
            }
            LoadPalette(run.work);
        }
        finished = KernelPass(run);
    }
    Finish(run);
    return finished ? kFilterDone : kFilterCancelled;
}
