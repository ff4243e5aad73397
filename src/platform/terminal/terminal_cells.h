// The terminal's character cells: the text screen (and the half-block pictures) as a grid
// of characters with their colours, and the bytes that bring the terminal from the cells it
// shows to a new grid, sending only the cells that changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "platform/video_state.h"

// How colours are written: 24-bit SGR when the terminal says it has them (COLORTERM), else
// the 256-colour palette's cube and grays, else the 16 ANSI colours.
enum class ColourDepth { truecolour, palette256, ansi16 };
ColourDepth ColourDepthFor(const char* colorterm, const char* term);

struct Cell {
    char32_t character = U' ';
    uint32_t ink = 0xAAAAAA, paper = 0;   // 0xRRGGBB
    bool operator==(const Cell&) const = default;
};

struct CellGrid {
    int columns = 0, rows = 0;
    std::vector<Cell> cells;   // row after row
    void Resize(int c, int r)
    {
        columns = c;
        rows = r;
        cells.assign(static_cast<size_t>(c) * static_cast<size_t>(r), Cell{});
    }
    Cell& At(int column, int row) { return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)]; }
    const Cell& At(int column, int row) const { return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)]; }
};

// The 80 x 25 text screen: code page 437 as Unicode, the colours through the attribute
// palette and the DAC. The mouse pointer, when the driver shows it, is the cell under it
// with its colours swapped, as the window draws it.
void TextScreenCells(const VideoState& video, const MouseView& mouse, CellGrid& grid);

// The SGR sequence that writes with these colours.
void AppendColours(std::string& out, uint32_t ink, uint32_t paper, ColourDepth depth);

class CellPainter {
public:
    // Appends to `out` what makes the terminal show `grid` with its top left corner at
    // (originColumn, originRow) (0-based) on a terminal `terminalColumns` wide. A grid of
    // another size or place, or a painter that forgot, clears the screen first.
    void Paint(const CellGrid& grid, int originColumn, int originRow, int terminalColumns,
               ColourDepth depth, std::string& out);
    // The terminal's contents are unknown (resized, back from a stop, drawn over): the next
    // Paint sends everything.
    void Forget() { known_ = penKnown_ = false; }

private:
    CellGrid shown_;
    int originColumn_ = 0, originRow_ = 0;
    ColourDepth depth_ = ColourDepth::truecolour;
    bool known_ = false;
    // The colours the terminal writes with now (the SGR last sent).
    bool penKnown_ = false;
    uint32_t penInk_ = 0, penPaper_ = 0;
};
