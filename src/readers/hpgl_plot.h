// The parts of the plot reader that work together: the plot bitmap in the line store, the
// plotter state of one pass over the file, the character reader under the commands, and
// the drawing of lines, arcs, circles and labels.
//
// A plot is interpreted twice: a pre-scan that only looks for the paper size (PS) among
// the first commands, and a render pass that draws every line into PlotBitmap, a
// two-colour bitmap (1 = white) in the line store, and a scaled preview on the screen.
#pragma once

#include <cstdint>

#include "readers/byte_reader.h"

struct ViewRequest;

// ---- Paper ----

// PaperSize codes: 4 A, 0 B, 1 C; 99 while the pre-scan runs (and after it found no PS).
constexpr int16_t kPaperA = 4, kPaperB = 0, kPaperC = 1, kPaperUnknown = 99;
extern int16_t PaperSize;

struct PaperFacts {
    float unitsX, unitsY;       // plotter units, 1016 per inch
    float inchesX, inchesY;
    float charWidth, charHeight;   // default character size in centimetres
};
// Any code other than A and B is C.
PaperFacts PaperOf(int paperSize);

// ---- The plot bitmap ----

// The bitmap lives in the image store (ImageHandle), so the viewers, writers and printers
// take it like any two-colour picture.
struct PlotBitmapRecord {
    int width = 0;         // pixels
    int height = 0;        // rows
    int rowBytes = 0;      // ceil(width / 8)
};
extern PlotBitmapRecord PlotBitmap;

// Bitmap size for a plot-size code (FIT 98, 2x 97, 4x 96, A 4, B 0, C 1) on a screen of
// screenWidth x screenHeight.
void PlotBitmapSize(int plotSizeCode, int screenWidth, int screenHeight, int& width, int& height);
// Opens the store for the bitmap (height x (even(rowBytes) + 150) bytes) and fills every row
// white. False when the store refuses the block.
bool PlotBitmapOpen(int width, int height);
// Lines are drawn into pieces of rows held aside (hpgl_line.cpp): this writes every changed
// piece to the store. The render pass ends with it, before anyone reads the bitmap.
void PlotBitmapFlush();
void PlotBitmapFree();

// The line between two bitmap pixels, `penWidth` pixels wide under the line-weight setting
// (0 none, 1 full, 2 half). Pixels outside the bitmap are left out.
void DrawPlotLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int penWidth);
// The one-pixel line of DrawPlotLine.
void DrawThinLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The band a wide pen draws along the line (hpgl_wide_pen.cpp): the line's dots widened by
// `minus` dots towards lower and `plus` towards higher columns (moveX) or rows.
void DrawWidePen(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int minus, int plus, bool moveX);
// Pixels from .. to (both included) of row y set black, whole bytes at once; what lies
// outside the bitmap is left out.
void PlotClearRun(int64_t from, int64_t to, int64_t y);

// ---- Reading the plot program ----

struct PlotReader {
    ByteReader file;
    int look = -1;              // the look-ahead character; -1 at the end of the file
    int pending = -2;           // a character read past a CR (-2: none)
    char mnemonic[3] = {' ', ' ', '\0'};
    bool moreFollows = false;
    float params[5] = {};       // parameter slots 1..4 (0 unused)
};

// The next character into the look-ahead (CR LF read as LF, Ctrl-Z ends the file, as a
// file opened as text reads).
void PlotNext(PlotReader& reader);
// Skips to the next command and reads its mnemonic ("ZZ" at the end of the file).
void PlotReadCommand(PlotReader& reader);
// Reads up to n numbers into params[1..n]; false when the command has no parameters (then
// moreFollows is cleared).
bool PlotReadParams(PlotReader& reader, int n);
// One number; false when the file ends before one begins.
bool PlotReadNumber(PlotReader& reader, float& value);

// ---- The plotter state of a pass ----

struct PlotState {
    float x = 0, y = 0;            // pen position
    bool penDown = false;
    bool relative = false;
    int16_t p1x = 0, p1y = 0, p2x = 0, p2y = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool scalingOn = false;
    bool ipGiven = false;
    int16_t penWidth = 1;
    char symbol = 0;               // 0: symbol mode off
    bool vertical = false;         // label direction
    int justifyH = 0, justifyV = 0;
    float charWidth = 0, charHeight = 0;   // centimetres
    int screenColour = 1;
    bool end = false;
    // Scales and screen extents.
    float bitmapScale = 1, screenScale = 1;
    int maxX = 639, maxY = 479;
    PaperFacts paper{};
};

// The state a render pass starts from.
void PlotStateReset(PlotState& state, int maxX, int maxY);
// P1 and P2 as IN sets them for the current display size.
void PlotDefaultCorners(PlotState& state);

// Transforms of a point in plot units to the bitmap and to the screen.
void ToBitmap(const PlotState& state, float x, float y, int32_t& bx, int32_t& by);
void ToScreen(const PlotState& state, float x, float y, int32_t& sx, int32_t& sy);
// v rounded to the nearest integer, halves away from zero, kept within +-2^30.
int32_t NearestPixel(float v);

// Executes one command of the render pass.
void PlotExecute(PlotReader& reader, PlotState& state);
// The label text up to ETX at the screen pen position.
void PlotLabel(PlotReader& reader, PlotState& state);
// The character size of the labels from the state's size in centimetres.
void PlotApplyCharSize(PlotState& state);

// One pass over the file: a pre-scan while PaperSize is 99, else a render pass. False when
// the file cannot be opened (the message has been given).
bool HpglInterpret(const ViewRequest& request);
