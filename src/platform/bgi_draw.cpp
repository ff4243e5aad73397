// The graphics library's drawing primitives: pixels, lines, rectangles, bars, circles.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"

namespace bgi {
namespace {

// Coordinates beyond this are cut back to the screen before stepping, so the exact
// stepping arithmetic below cannot overflow; no 16-bit program draws that far anyway.
constexpr int64_t kFarCoordinate = 1 << 24;

// Cuts the line back to a box just around the screen (Liang-Barsky), rounding the new
// ends. Returns false when it misses the box.
bool CutFarLine(int& x1, int& y1, int& x2, int& y2)
{
    const Graph& g = G();
    double t0 = 0, t1 = 1;
    double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
    auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    double left = -2, top = -2, right = g.width + 1.0, bottom = g.height + 1.0;
    if (!edge(-dx, x1 - left) || !edge(dx, right - x1) || !edge(-dy, y1 - top) || !edge(dy, bottom - y1))
        return false;
    double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
    x1 = static_cast<int>(std::lround(ax));
    y1 = static_cast<int>(std::lround(ay));
    x2 = static_cast<int>(std::lround(bx));
    y2 = static_cast<int>(std::lround(by));
    return true;
}

// One pixel-wide line by Bresenham's rule, written in closed form so the steps that fall
// off the screen can be skipped: step i along the major axis moves the minor coordinate
// by round(i * minor / major), halves rounding toward the start (the classic decision
// variable that steps only when it is above zero).
void ThinLine(int x1, int y1, int x2, int y2, uint16_t pattern, uint8_t value, int op)
{
    const Graph& g = G();
    int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    int64_t major = xMajor ? std::llabs(dx) : std::llabs(dy);
    int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
    int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    int64_t majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
    int64_t majorLimit = xMajor ? g.width - 1 : g.height - 1;
    int64_t minorLimit = xMajor ? g.height - 1 : g.width - 1;

    // Steps whose major coordinate lies on the screen.
    int64_t first = 0, last = major;
    if (majorStep > 0) {
        first = std::max<int64_t>(first, -majorStart);
        last = std::min<int64_t>(last, majorLimit - majorStart);
    } else {
        first = std::max<int64_t>(first, majorStart - majorLimit);
        last = std::min<int64_t>(last, majorStart);
    }
    for (int64_t i = first; i <= last; ++i) {
        if (!((pattern >> (15 - (i & 15))) & 1)) continue;
        int64_t offset = major == 0 ? 0 : (2 * i * minor + major - 1) / (2 * major);
        int64_t m = majorStart + majorStep * i;
        int64_t n = minorStart + minorStep * offset;
        if (n < 0 || n > minorLimit) continue;
        if (xMajor) WritePixel(static_cast<int>(m), static_cast<int>(n), value, op);
        else WritePixel(static_cast<int>(n), static_cast<int>(m), value, op);
    }
}

void CirclePoints(int cx, int cy, int x, int y, uint8_t value)
{
    const int points[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : points) WritePixel(cx + p[0], cy + p[1], value, kCopyPut);
}

// The midpoint circle.
void ThinCircle(int cx, int cy, int radius, uint8_t value)
{
    int x = radius, y = 0, error = 1 - radius;
    while (x >= y) {
        CirclePoints(cx, cy, x, y, value);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

}  // namespace

uint16_t CurrentLinePattern()
{
    switch (G().lineStyle) {
    case kDottedLine: return 0xCCCC;
    case kCenterLine: return 0xFC78;
    case kDashedLine: return 0xF8F8;
    case kUserBitLine: return G().userLinePattern;
    default: return 0xFFFF;
    }
}

void DrawLine(int x1, int y1, int x2, int y2, uint16_t pattern, int thickness, uint8_t value, int op)
{
    for (int c : {x1, y1, x2, y2}) {
        if (std::llabs(c) > kFarCoordinate) {
            if (!CutFarLine(x1, y1, x2, y2)) return;
            break;
        }
    }
    if (thickness != kThickWidth) {
        ThinLine(x1, y1, x2, y2, pattern, value, op);
        return;
    }
    // A thick line is three lines side by side, across the direction it mostly runs in.
    bool mostlyHorizontal = std::llabs(static_cast<int64_t>(x2) - x1) >= std::llabs(static_cast<int64_t>(y2) - y1);
    for (int d = -1; d <= 1; ++d) {
        if (mostlyHorizontal) ThinLine(x1, y1 + d, x2, y2 + d, pattern, value, op);
        else ThinLine(x1 + d, y1, x2 + d, y2, pattern, value, op);
    }
}

}  // namespace bgi

using namespace bgi;

void BgiClearDevice()
{
    if (!BeginDrawing()) return;
    Graph& g = G();
    for (int y = 0; y < g.height; ++y) FillSpan(y, 0, g.width - 1, 0, kCopyPut);
    g.x = g.y = 0;
    EndDrawing();
}

void BgiPutPixel(int x, int y, int colour)
{
    if (!BeginDrawing()) return;
    WritePixel(x, y, PixelValue(colour), kCopyPut);
    EndDrawing();
}

int BgiGetPixel(int x, int y)
{
    if (!BeginDrawing()) return 0;
    return ReadPixel(x, y);
}

void BgiLine(int x1, int y1, int x2, int y2)
{
    if (!BeginDrawing()) return;
    const Graph& g = G();
    DrawLine(x1, y1, x2, y2, CurrentLinePattern(), g.thickness, PixelValue(g.colour), g.writeMode);
    EndDrawing();
}

void BgiMoveTo(int x, int y)
{
    G().x = x;
    G().y = y;
}

void BgiLineTo(int x, int y)
{
    Graph& g = G();
    if (!BeginDrawing()) return;
    DrawLine(g.x, g.y, x, y, CurrentLinePattern(), g.thickness, PixelValue(g.colour), g.writeMode);
    g.x = x;
    g.y = y;
    EndDrawing();
}

int BgiGetX() { return G().x; }
int BgiGetY() { return G().y; }

void BgiRectangle(int left, int top, int right, int bottom)
{
    if (!BeginDrawing()) return;
    const Graph& g = G();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    uint16_t pattern = CurrentLinePattern();
    uint8_t value = PixelValue(g.colour);
    // Each outline pixel once, so that XOR drawing is undone by drawing again: full top and
    // bottom edges, the sides between them.
    DrawLine(left, top, right, top, pattern, g.thickness, value, g.writeMode);
    if (bottom > top) DrawLine(left, bottom, right, bottom, pattern, g.thickness, value, g.writeMode);
    if (bottom - top > 1) {
        DrawLine(left, top + 1, left, bottom - 1, pattern, g.thickness, value, g.writeMode);
        if (right > left) DrawLine(right, top + 1, right, bottom - 1, pattern, g.thickness, value, g.writeMode);
    }
    EndDrawing();
}

void BgiBar(int left, int top, int right, int bottom)
{
    if (!BeginDrawing()) return;
    const Graph& g = G();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // The empty fill paints in the background (pixel value 0); every other pattern is
    // drawn solid in the fill colour.
    uint8_t value = g.fillPattern == kEmptyFill ? 0 : PixelValue(g.fillColour);
    int y0 = std::max(top, 0), y1 = std::min(bottom, g.height - 1);
    for (int y = y0; y <= y1; ++y) FillSpan(y, left, right, value, kCopyPut);
    EndDrawing();
}

void BgiCircle(int x, int y, int radius)
{
    if (!BeginDrawing()) return;
    const Graph& g = G();
    // The radius is a 16-bit quantity to the BGI; a circle wholly off the screen draws nothing.
    if (radius < 0 || radius > 0x7FFF) return;
    int64_t reach = static_cast<int64_t>(radius) + 1;
    if (x + reach < 0 || y + reach < 0 || x - reach >= g.width || y - reach >= g.height) return;
    uint8_t value = PixelValue(g.colour);
    if (g.thickness == kThickWidth) {
        for (int r = std::max(radius - 1, 0); r <= radius + 1; ++r) ThinCircle(x, y, r, value);
    } else {
        ThinCircle(x, y, radius, value);
    }
    EndDrawing();
}
