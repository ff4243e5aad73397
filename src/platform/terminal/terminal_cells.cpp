#include "platform/terminal/terminal_cells.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/fonts.h"
#include "platform/screen_image.h"

namespace {

constexpr int kTextColumns = 80, kTextRows = 25;

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
int Red(uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

int Distance(uint32_t a, uint32_t b)
{
    int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
    return dr * dr * 3 + dg * dg * 4 + db * db * 2;
}

// The nearest entry of xterm's 256-colour palette: the 6 x 6 x 6 cube or the 24 grays.
int Palette256(uint32_t colour)
{
    static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
    auto nearestLevel = [](int value) {
        int best = 0;
        for (int i = 1; i < 6; ++i)
            if (std::abs(kLevels[i] - value) < std::abs(kLevels[best] - value)) best = i;
        return best;
    };
    int r = nearestLevel(Red(colour)), g = nearestLevel(Green(colour)), b = nearestLevel(Blue(colour));
    int cube = 16 + 36 * r + 6 * g + b;
    uint32_t cubeColour = Rgb(kLevels[r], kLevels[g], kLevels[b]);
    int gray = std::clamp((Red(colour) + Green(colour) + Blue(colour) - 24) / 30, 0, 23);
    int grayLevel = 8 + 10 * gray;
    if (Distance(colour, Rgb(grayLevel, grayLevel, grayLevel)) < Distance(colour, cubeColour)) return 232 + gray;
    return cube;
}

// The nearest of the PC's 16 text colours, as an ANSI colour number (0-7, +8 bright).
int Ansi16(uint32_t colour)
{
    static constexpr uint32_t kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // The PC counts blue, green, red; ANSI red, green, blue.
    static constexpr int kAnsiOfEga[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (Distance(colour, kEga[i]) < Distance(colour, kEga[best])) best = i;
    return kAnsiOfEga[best & 7] + (best & 8);
}

uint32_t AttributeColour(const VideoState& v, unsigned index)
{
    size_t entry = static_cast<size_t>(v.paletteRegisters[index & 0x0F] & 0x3F) * 3;
    auto eight = [](uint8_t c) { return (c & 0x3F) * 255 / 63; };
    return Rgb(eight(v.dac[entry]), eight(v.dac[entry + 1]), eight(v.dac[entry + 2]));
}

void AppendNumber(std::string& out, int value)
{
    char buffer[16];
    int length = std::snprintf(buffer, sizeof buffer, "%d", value);
    out.append(buffer, static_cast<size_t>(std::max(length, 0)));
}

void MoveTo(std::string& out, int column, int row)
{
    out += "\x1b[";
    AppendNumber(out, row + 1);
    out += ';';
    AppendNumber(out, column + 1);
    out += 'H';
}

// One SGR setting the ink, the paper or both.
void AppendColourChange(std::string& out, uint32_t ink, uint32_t paper, bool setInk, bool setPaper, ColourDepth depth)
{
    if (!setInk && !setPaper) return;
    out += "\x1b[";
    auto one = [&](uint32_t colour, bool isInk) {
        switch (depth) {
        case ColourDepth::truecolour:
            out += isInk ? "38;2;" : "48;2;";
            AppendNumber(out, Red(colour));
            out += ';';
            AppendNumber(out, Green(colour));
            out += ';';
            AppendNumber(out, Blue(colour));
            break;
        case ColourDepth::palette256:
            out += isInk ? "38;5;" : "48;5;";
            AppendNumber(out, Palette256(colour));
            break;
        case ColourDepth::ansi16: {
            int n = Ansi16(colour);
            AppendNumber(out, (n < 8 ? (isInk ? 30 : 40) : (isInk ? 90 : 100)) + (n & 7));
            break;
        }
        }
    };
    if (setInk) one(ink, true);
    if (setInk && setPaper) out += ';';
    if (setPaper) one(paper, false);
    out += 'm';
}

}  // namespace

ColourDepth ColourDepthFor(const char* colorterm, const char* term)
{
    std::string c = colorterm ? colorterm : "";
    if (c == "truecolor" || c == "24bit") return ColourDepth::truecolour;
    std::string t = term ? term : "";
    if (t.find("256") != std::string::npos || t.find("kitty") != std::string::npos ||
        t.find("direct") != std::string::npos)
        return ColourDepth::palette256;
    return ColourDepth::ansi16;
}

void TextScreenCells(const VideoState& video, const MouseView& mouse, CellGrid& grid)
{
    if (grid.columns != kTextColumns || grid.rows != kTextRows) grid.Resize(kTextColumns, kTextRows);
    uint32_t colours[16];
    for (unsigned i = 0; i < 16; ++i) colours[i] = AttributeColour(video, i);
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            size_t offset = (static_cast<size_t>(row) * kTextColumns + static_cast<size_t>(column)) * 2;
            uint8_t attribute = video.textMemory[offset + 1];
            Cell& cell = grid.At(column, row);
            cell.character = Cp437ToUnicode(video.textMemory[offset]);
            // Bit 7 is blink: the character is shown as it stands, as in a snapshot.
            cell.ink = colours[attribute & 0x0F];
            cell.paper = colours[(attribute >> 4) & 0x07];
        }
    }
    if (mouse.pointerShown) {
        Cell& cell = grid.At(std::clamp(mouse.x / 8, 0, kTextColumns - 1), std::clamp(mouse.y / 8, 0, kTextRows - 1));
        std::swap(cell.ink, cell.paper);
    }
}

void AppendColours(std::string& out, uint32_t ink, uint32_t paper, ColourDepth depth)
{
    AppendColourChange(out, ink, paper, true, true, depth);
}

void CellPainter::Paint(const CellGrid& grid, int originColumn, int originRow, int terminalColumns,
                        ColourDepth depth, std::string& out)
{
    bool everything = !known_ || grid.columns != shown_.columns || grid.rows != shown_.rows ||
                      originColumn != originColumn_ || originRow != originRow_ || depth != depth_;
    if (everything) {
        out += "\x1b[0m\x1b[2J";
        shown_ = grid;
        originColumn_ = originColumn;
        originRow_ = originRow;
        depth_ = depth;
        known_ = true;
    }
    if (everything) penKnown_ = false;
    bool& penKnown = penKnown_;
    uint32_t& penInk = penInk_;
    uint32_t& penPaper = penPaper_;
    for (int row = 0; row < grid.rows; ++row) {
        int at = -1;   // the column the terminal's cursor is at in this row, -1 unknown
        for (int column = 0; column < grid.columns; ++column) {
            const Cell& wanted = grid.At(column, row);
            Cell& shown = shown_.At(column, row);
            if (!everything && wanted == shown) continue;
            // A short gap of unchanged cells in the same colours is cheaper written again
            // than jumped over.
            bool bridged = false;
            if (at >= 0 && at < column && column - at <= 4 && penKnown) {
                bridged = true;
                for (int c = at; c < column && bridged; ++c) {
                    const Cell& gap = grid.At(c, row);
                    bridged = gap.ink == penInk && gap.paper == penPaper && gap.character < 0x80;
                }
                if (bridged)
                    for (int c = at; c < column; ++c) out += static_cast<char>(grid.At(c, row).character);
            }
            if (!bridged && at != column) MoveTo(out, originColumn + column, originRow + row);
            if (!penKnown || wanted.ink != penInk || wanted.paper != penPaper) {
                AppendColourChange(out, wanted.ink, wanted.paper, !penKnown || wanted.ink != penInk,
                                   !penKnown || wanted.paper != penPaper, depth);
                penKnown = true;
                penInk = wanted.ink;
                penPaper = wanted.paper;
            }
            AppendUtf8(out, wanted.character < 0x20 ? U' ' : wanted.character);
            shown = wanted;
            at = column + 1;
            // Past the terminal's last column the cursor's place is uncertain.
            if (originColumn + at >= terminalColumns) at = -1;
        }
    }
}
