// Shared state of the graphics library (bgi_*.cpp only): the driver's view of the screen
// and the drawing settings, and the pixel and span access every primitive goes through.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bgi {

enum class Surface {
    linear,    // mode 13h: one byte per pixel, all of it at A000h
    banked,    // VESA packed pixel through a 64 KB (or smaller) window
    mono,      // two colours, eight pixels a byte, most significant bit leftmost
};

struct Graph {
    // Linked-in drivers and fonts: these outlive closegraph.
    bool cgaDriverRegistered = false;    // CGA.BGI serves both the CGA and the MCGA
    bool bgi256Installed = false;
    bool triplexRegistered = false;
    bool smallRegistered = false;

    int result = 0;
    bool active = false;
    int driver = 0, mode = 0;

    // The screen as the driver sees it.
    Surface surface = Surface::linear;
    int width = 0, height = 0, bytesPerLine = 0;
    uint16_t vesaMode = 0;
    uint8_t writeWindow = 0, readWindow = 0;        // 0 = A, 1 = B
    uint16_t writeSegment = 0xA000, readSegment = 0xA000;
    uint32_t windowBytes = 0x10000, granularityBytes = 0x10000;
    uint16_t windowPosition[2] = {0, 0};            // where the windows stand, as last seen

    // Drawing settings.
    int colour = 0, bkColour = 0;
    int fillPattern = 1, fillColour = 0;
    int writeMode = 0;
    int lineStyle = 0;
    uint16_t userLinePattern = 0xFFFF;
    int thickness = 1;
    int x = 0, y = 0;                               // current position

    // Text settings.
    int font = 0, direction = 0, charSize = 1;
    int multX = 1, divX = 1, multY = 1, divY = 1;
    int hJustify = 0, vJustify = 2;
};

Graph& G();

// Every drawing entry point starts here: false (and graphresult "not installed") before
// initgraph. Re-reads where the VESA windows stand, since the program moves them too.
bool BeginDrawing();
// Tells the front ends something was drawn.
void EndDrawing();

// The value a colour takes in video memory: 0..255, or 0/1 in the two-colour mode.
uint8_t PixelValue(int colour);
int MaxColour();

// Combines a source pixel with the screen pixel for a write operation (kCopyPut..kNotPut).
uint8_t Combine(uint8_t screen, uint8_t source, int op);

// Pixel access; coordinates outside the screen are ignored (reads give 0). `value` is a
// pixel value (see PixelValue).
void WritePixel(int x, int y, uint8_t value, int op);
uint8_t ReadPixel(int x, int y);

// Horizontal spans, clipped to the screen, done a window's worth at a time.
void FillSpan(int y, int x0, int x1, uint8_t value, int op);
// Spans wholly on the screen: `count` pixels from (x, y).
void ReadSpan(int y, int x, int count, uint8_t* out);
void WriteSpan(int y, int x, int count, const uint8_t* pixels, int op);

// A line in the given pattern (bit 15 first) and thickness (1 or 3), each pixel combined
// with `value` by `op`; both end points drawn, clipped to the screen.
void DrawLine(int x1, int y1, int x2, int y2, uint16_t pattern, int thickness, uint8_t value, int op);
// The pattern of the current line style.
uint16_t CurrentLinePattern();

// Restores the defaults initgraph gives (colours, styles, text, position).
void ResetDrawingState();

}  // namespace bgi
