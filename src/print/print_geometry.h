// Where and how large a picture prints: the dots across and down the page, the source
// pixels per dot, the cursor offsets of the top-left corner, and the limits of the paper.
// All of it single-precision, truncated toward zero where it becomes a whole number, so
// that the same settings always give the same dots.
#pragma once

#include <cstddef>
#include <cstdint>

// The settings the geometry follows (Settings' fields of the same names).
struct PrintLayout {
    float width = 8.0f;            // inches across the picture's own width
    int resolution = 300;          // dots per inch
    int rotation = 0;              // 0, 90, 180, 270
    float topMargin = 0.25f;       // inches; 99 centres vertically
    float leftMargin = 0.25f;      // inches; 99 centres horizontally
    float fixedTopMargin = 0.0f;   // the printer's unprintable top band
};
constexpr float kCentred = 99.0f;

// The layout of the settings now in force.
PrintLayout CurrentLayout();

struct PrintGeometry {
    int32_t across = 0;        // dots across the page
    int32_t down = 0;          // dots down the page
    float step = 0.0f;         // source pixels per dot, both ways
    float heightIn = 0.0f;     // printed height for 0/180 (for 90/270 the width across the page)
    int32_t rowCount = 0;      // source rows walked: H for 0/180, W for 90/270
    int32_t rowLength = 0;     // pixels per source row: W for 0/180, H for 90/270
    int32_t vOffset = 0;       // cursor offsets of the top-left corner, decipoints
    int32_t hOffset = 0;
};

// The geometry of a picture of width x height pixels. The scatter job measures its step
// afresh after a quarter turn (H / across); the ordered jobs keep W / across.
PrintGeometry ComputePrintGeometry(int width, int height, const PrintLayout& layout, bool scatterStep = false);

// What the limits say: the print fits, is larger than the paper, or its margins push it
// off the paper. Larger than the paper wins when both are true.
enum PrintLimit : int { kPrintFits = 0, kPrintTooBig = 1, kMarginsTooBig = 2 };
PrintLimit CheckPrintLimits(const PrintGeometry& geometry, const PrintLayout& layout);

// The message of a refused print: "Print too big (%2.2f x %2.2f)" with the width setting
// and heightIn (the scatter job shows one decimal), or "Margins too big".
void PrintLimitMessage(PrintLimit limit, const PrintGeometry& geometry, const PrintLayout& layout, int decimals,
                       char* out, size_t size);
