// The colour cells, the choice of palette colours, and the three ways a pixel is mapped.
#include "colour/colour_reduction.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "platform/dos.h"
#include "core/image_records.h"
#include "ui/panel.h"
#include "ui/progress_box.h"
#include "ui/text_ui.h"

uint32_t ColourHistogram[kColourCells];
int16_t CellMap[kColourCells];

namespace {

uint16_t OrderTable[kColourCells];

// Sorts the counters into ascending order, the order table moving with them. Each chain
// k, k + gap, k + 2 gap ... is bubbled until a walk over it swaps nothing, for halving
// gaps. The procedure fixes where equal counts end up, so its outcome is kept exactly:
// bubbling a chain until nothing moves sorts it and never swaps two equal counts, which is
// what a stable sort of the chain gives, so each chain is sorted stably here at once.
struct Counted {
    uint32_t count;
    uint16_t cell;
};

void SortChain(Counted* chain, int length)
{
    if (length <= 32) {
        for (int i = 1; i < length; ++i) {
            Counted moving = chain[i];
            int j = i;
            for (; j > 0 && chain[j - 1].count > moving.count; --j) chain[j] = chain[j - 1];
            chain[j] = moving;
        }
        return;
    }
    std::stable_sort(chain, chain + length, [](const Counted& a, const Counted& b) { return a.count < b.count; });
}

void SortCounters()
{
    static Counted chain[kColourCells];
    for (int gap = kColourCells / 2; gap >= 1; gap /= 2) {
        for (int k = 0; k < gap; ++k) {
            int length = 0;
            bool sorted = true;
            for (int p = k; p < kColourCells; p += gap) {
                if (length > 0 && chain[length - 1].count > ColourHistogram[p]) sorted = false;
                chain[length++] = Counted{ColourHistogram[p], OrderTable[p]};
            }
            if (sorted) continue;
            SortChain(chain, length);
            for (int i = 0, p = k; i < length; ++i, p += gap) {
                ColourHistogram[p] = chain[i].count;
                OrderTable[p] = chain[i].cell;
            }
        }
    }
}

}  // namespace

// Gives every cell without an entry the entry of a chosen cell near it. The search walks
// cubes of growing half-size m around the cell, each cube from its highest red, green and
// blue down, and takes the first chosen cell it meets; as the cells inside a smaller cube
// were all seen before, that is the chosen cell at the smallest distance m (largest
// component in any direction) that comes first in that order: the largest red, then green,
// then blue, which is the largest cell number.
//
// The distances are found for all cells at once, growing shells outwards from the chosen
// cells one step (to any of the 26 neighbours) at a time: a cell first reached in step m
// lies at distance m from its nearest chosen cells, and every one of them is the nearest of
// some neighbour reached in step m - 1 (the neighbour one step towards it). So the largest
// cell number among a cell's nearest chosen cells is the largest among those its neighbours
// of the previous shell carry.
void FillUnmappedCells(const uint16_t* chosen, int chosenCount)
{
    static int16_t nearest[kColourCells];   // the chosen cell a cell takes after; -1: not reached
    static uint16_t shell[kColourCells], next[kColourCells];
    std::fill(std::begin(nearest), std::end(nearest), int16_t{-1});
    int shellSize = 0;
    for (int i = 0; i < chosenCount; ++i) {
        int cell = chosen[i] & (kColourCells - 1);
        if (nearest[cell] >= 0) continue;
        nearest[cell] = static_cast<int16_t>(cell);
        shell[shellSize++] = static_cast<uint16_t>(cell);
    }
    while (shellSize > 0) {
        int nextSize = 0;
        for (int i = 0; i < shellSize; ++i) {
            const int cell = shell[i];
            const int r = cell >> 8, g = cell >> 4 & 15, b = cell & 15;
            for (int dr = -1; dr <= 1; ++dr) {
                if (r + dr < 0 || r + dr > 15) continue;
                for (int dg = -1; dg <= 1; ++dg) {
                    if (g + dg < 0 || g + dg > 15) continue;
                    for (int db = -1; db <= 1; ++db) {
                        if (b + db < 0 || b + db > 15) continue;
                        const int neighbour = (r + dr) << 8 | (g + dg) << 4 | (b + db);
                        int16_t& found = nearest[neighbour];
                        if (found == -1) {
                            // Reached first in this step: its shell is the next one.
                            found = static_cast<int16_t>(-2 - nearest[cell]);
                            next[nextSize++] = static_cast<uint16_t>(neighbour);
                        } else if (found < -1 && -2 - found < nearest[cell]) {
                            found = static_cast<int16_t>(-2 - nearest[cell]);
                        }
                    }
                }
            }
        }
        for (int i = 0; i < nextSize; ++i) {
            int16_t& found = nearest[next[i]];
            found = static_cast<int16_t>(-2 - found);
            shell[i] = next[i];
        }
        shellSize = nextSize;
    }
    // Cells are given the entry their nearest chosen cell had before any cell was filled.
    for (int cell = 0; cell < kColourCells; ++cell)
        if (CellMap[cell] == 0 && nearest[cell] >= 0) CellMap[cell] = static_cast<int16_t>(-CellMap[nearest[cell]]);
    for (int cell = 0; cell < kColourCells; ++cell)
        if (CellMap[cell] < 0) CellMap[cell] = static_cast<int16_t>(-CellMap[cell]);
}

namespace {

// The error rows (one more entry than the widest line) and the carries of the diffusion.
int16_t ErrorRow[3][kMaxDiffusionWidth + 1];
int16_t Carry[3];

}  // namespace

void ClearColourHistogram() { std::memset(ColourHistogram, 0, sizeof ColourHistogram); }

bool PaletteChoice(ScreenPalette& target, ColourCountPlace place)
{
    ProgressBox(kProgressMessage, "Sorting colors...");
    for (int i = 0; i < kColourCells; ++i) OrderTable[i] = static_cast<uint16_t>(i);
    SortCounters();

    uint32_t used = 0, total = 0;
    for (uint32_t count : ColourHistogram) {
        if (count) ++used;
        total += count;
    }
    if (place.show) PanelFact(place.row, "%7sColors Used: %u", "", static_cast<unsigned>(used));
    if (used == 0) {
        ShowErrorBox(24, 10, "Colors = 0");
        ImageStatus = kStatusCancelled;
        return false;
    }

    std::memset(CellMap, 0, sizeof CellMap);
    ProgressBox(kProgressMessage, "Dividing color space...");

    // From the most frequent cell down, each new entry stands for about an equal share of
    // the pixels not yet covered.
    uint16_t chosen[255];
    int chosenCount = 0;
    uint32_t entry = 1, accumulator = 0, remaining = total, threshold = total / 256;
    for (int p = kColourCells - 1; p >= 0 && entry < 256 && entry <= used; --p) {
        accumulator += ColourHistogram[p];
        remaining -= ColourHistogram[p];
        if (accumulator >= threshold) {
            accumulator = 0;
            uint16_t cell = OrderTable[p];
            CellMap[cell] = static_cast<int16_t>(entry);
            target.rgb[entry][0] = static_cast<uint8_t>((cell >> 8) * 4);
            target.rgb[entry][1] = static_cast<uint8_t>((cell >> 4 & 15) * 4);
            target.rgb[entry][2] = static_cast<uint8_t>((cell & 15) * 4);
            chosen[chosenCount++] = cell;
            ++entry;
            if (entry != 256) threshold = remaining / (256 - entry);
        }
    }
    FillUnmappedCells(chosen, chosenCount);
    return true;
}

void ResetErrorDiffusion()
{
    std::memset(ErrorRow, 0, sizeof ErrorRow);
    std::memset(Carry, 0, sizeof Carry);
}

namespace {

inline uint8_t Diffuse(uint8_t red, uint8_t green, uint8_t blue, int x, bool shareBelowRight, const ScreenPalette& palette)
{
    if (x < 0) x = 0;
    if (x >= kMaxDiffusionWidth) x = kMaxDiffusionWidth - 1;
    const uint8_t value[3] = {red, green, blue};
    int cellPart[3];
    for (int c = 0; c < 3; ++c) {
        int adjusted = value[c] + Carry[c];
        if (adjusted < 0) adjusted = 0;
        if (adjusted > 255) adjusted = 255;
        cellPart[c] = adjusted / 16;
    }
    uint8_t entry = static_cast<uint8_t>(CellMap[cellPart[0] << 8 | cellPart[1] << 4 | cellPart[2]] & 0xFF);
    for (int c = 0; c < 3; ++c) {
        // The error of the pixel's own value, not of the value the carry moved it to.
        int16_t error = static_cast<int16_t>(value[c] - 4 * palette.rgb[entry][c]);
        int16_t half = static_cast<int16_t>(error >> 1);
        int16_t right = static_cast<int16_t>((7 * half) >> 3);
        int16_t belowRight = static_cast<int16_t>(half - right);
        int16_t rest = static_cast<int16_t>(error - half);
        int16_t below = static_cast<int16_t>((5 * rest) >> 3);
        int16_t belowLeft = static_cast<int16_t>(rest - below);
        Carry[c] = static_cast<int16_t>(right + ErrorRow[c][x + 1]);
        ErrorRow[c][x + 1] = shareBelowRight ? belowRight : int16_t{0};
        if (x == 0)
            ErrorRow[c][x] = below;
        else
            ErrorRow[c][x] = static_cast<int16_t>(ErrorRow[c][x] + below);
        if (x > 0) ErrorRow[c][x - 1] = static_cast<int16_t>(ErrorRow[c][x - 1] + belowLeft);
    }
    return entry;
}

}  // namespace

uint8_t ErrorDiffusion(uint8_t red, uint8_t green, uint8_t blue, int x, const ScreenPalette& palette)
{
    return Diffuse(red, green, blue, x, true, palette);
}

namespace {

// For ErrorDiffusionLine: each cell's entry and that entry's 8-bit red, green and blue in
// one word (entry in bits 0-7, then 4 x red, green, blue), so that the step from a pixel
// to its error is one table read. Filled by StartLineDiffusion.
uint32_t CellColour[kColourCells];

}  // namespace

void StartLineDiffusion(const ScreenPalette& palette)
{
    ResetErrorDiffusion();
    for (int cell = 0; cell < kColourCells; ++cell) {
        const uint32_t entry = static_cast<uint32_t>(CellMap[cell] & 0xFF);
        CellColour[cell] = entry | uint32_t{4} * palette.rgb[entry][0] << 8 | uint32_t{4} * palette.rgb[entry][1] << 16 |
                           uint32_t{4} * palette.rgb[entry][2] << 24;
    }
}

void ErrorDiffusionLine(const uint8_t* rgb, int width, uint8_t* out)
{
    // The arithmetic of Diffuse for a whole line. Each pixel's map lookup waits for the
    // carry from the pixel before it, so the work between the two is kept short: one table
    // read gives the entry and its colour, and the shares for the error row are summed in
    // locals, each entry written once when its last share (the next pixel's below-left)
    // is in. The values stay far inside 16 bits, so the sums in int are the 16-bit sums
    // of Diffuse.
    if (width > kMaxDiffusionWidth) width = kMaxDiffusionWidth;
    if (width <= 0) return;
    int carry[3] = {Carry[0], Carry[1], Carry[2]};
    int under[3] = {0, 0, 0};   // what row[x] holds so far: below-right of x - 1
    int right[3] = {0, 0, 0};   // row[x + 1]: below-right of x
    int16_t* rows[3] = {ErrorRow[0], ErrorRow[1], ErrorRow[2]};
    for (int x = 0; x < width; ++x, rgb += 3) {
        int cell = 0;
        for (int c = 0; c < 3; ++c) {
            int adjusted = rgb[c] + carry[c];
            adjusted = adjusted < 0 ? 0 : adjusted > 255 ? 255 : adjusted;
            cell = cell << 4 | adjusted >> 4;
        }
        const uint32_t colour = CellColour[cell];
        for (int c = 0; c < 3; ++c) {
            int16_t* row = rows[c];
            const int error = rgb[c] - static_cast<int>(colour >> (8 * c + 8) & 0xFF);
            const int half = error >> 1;
            const int toRight = (7 * half) >> 3;
            const int rest = error - half;
            const int below = (5 * rest) >> 3;
            carry[c] = toRight + row[x + 1];
            if (x > 0) row[x - 1] = static_cast<int16_t>(under[c] + rest - below);
            under[c] = right[c] + below;
            right[c] = half - toRight;
        }
        out[x] = static_cast<uint8_t>(colour);
    }
    for (int c = 0; c < 3; ++c) {
        rows[c][width - 1] = static_cast<int16_t>(under[c]);
        rows[c][width] = static_cast<int16_t>(right[c]);
        Carry[c] = static_cast<int16_t>(carry[c]);
    }
}

uint8_t ErrorDiffusionInLine(uint8_t red, uint8_t green, uint8_t blue, int x, int width, const ScreenPalette& palette)
{
    return Diffuse(red, green, blue, x, x != width - 1, palette);
}

uint8_t MapStandard(uint8_t red6, uint8_t green6, uint8_t blue6)
{
    if (red6 == green6 && green6 == blue6) return static_cast<uint8_t>(216 + (red6 & 63) / 4);
    // x / 10.5 truncated is 2x / 21.
    auto level = [](uint8_t v) {
        int l = (v & 63) * 2 / 21;
        return l > 5 ? 5 : l;
    };
    return CubeIndexTable[level(red6) * 36 + level(green6) * 6 + level(blue6)];
}

namespace {

void JpegPalettePath(char* path, size_t size) { std::snprintf(path, size, "%sKLJPGCOL.TMP", TempDir); }

}  // namespace

bool SaveJpegPaletteFile(const ScreenPalette& palette)
{
    char path[96];
    JpegPalettePath(path, sizeof path);
    std::FILE* file = DosOpenFile(path, "wb");
    if (!file) return false;
    bool written = std::fwrite(palette.rgb, 1, sizeof palette.rgb, file) == sizeof palette.rgb;
    return std::fclose(file) == 0 && written;
}

bool LoadJpegPaletteFile(ScreenPalette& palette)
{
    char path[96];
    JpegPalettePath(path, sizeof path);
    std::FILE* file = DosOpenFile(path, "rb");
    if (!file) return false;
    uint8_t bytes[sizeof palette.rgb];
    bool read = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    std::fclose(file);
    // A short or damaged file must not leave components the DAC cannot take.
    if (read)
        for (size_t i = 0; i < sizeof bytes; ++i) (&palette.rgb[0][0])[i] = static_cast<uint8_t>(bytes[i] & 63);
    return read;
}

void DeleteJpegPaletteFile()
{
    char path[96];
    JpegPalettePath(path, sizeof path);
    DosDelete(path);
}
