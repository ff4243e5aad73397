// The plotter state and the commands of the render pass: pen moves and lines, arcs and
// circles, the scaling window, pen widths. Every line goes into the bitmap and, scaled,
// onto the screen.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/display_modes.h"
#include "platform/bgi.h"
#include "readers/hpgl_plot.h"
#include "ui/text_ui.h"

int16_t PaperSize = kPaperUnknown;

namespace {

constexpr float kFar = 1073741824.0f;   // 2^30: farther points are all equally far
constexpr float kArcStep = 0.01f;
constexpr float kFullTurn = 6.2831855f;

int16_t Short(float v)
{
    if (!(v == v)) return 0;
    return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0f, 32767.0f));
}

int16_t TruncShort(float v)
{
    if (!(v == v)) return 0;
    return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0f, 32767.0f));
}

// A line from the pen to (x, y) in the bitmap and on the screen; the point becomes the pen.
void Segment(PlotState& s, float x, float y)
{
    int32_t x1, y1, x2, y2;
    ToBitmap(s, s.x, s.y, x1, y1);
    ToBitmap(s, x, y, x2, y2);
    DrawPlotLine(x1, y1, x2, y2, s.penWidth);
    int32_t sx, sy;
    ToScreen(s, x, y, sx, sy);
    BgiLineTo(sx, sy);
    s.x = x;
    s.y = y;
}

void MoveScreenPen(PlotState& s, float x, float y)
{
    int32_t sx, sy;
    ToScreen(s, x, y, sx, sy);
    BgiMoveTo(sx, sy);
    s.x = x;
    s.y = y;
}

void DrawSymbol(const PlotState& s)
{
    if (!s.symbol) return;
    const char text[2] = {s.symbol, '\0'};
    BgiOutTextXY(BgiGetX(), BgiGetY(), text);
}

// PA and PR: pairs drawn with the pen down or moved over with it up.
void PlotPairs(PlotReader& r, PlotState& s)
{
    while (PlotReadParams(r, 2)) {
        float x = r.params[1], y = r.params[2];
        if (s.relative) {
            x += s.x;
            y += s.y;
        }
        if (s.penDown) Segment(s, x, y);
        else MoveScreenPen(s, x, y);
        DrawSymbol(s);
        if (!r.moreFollows) break;
    }
}

void PenDown(PlotReader& r, PlotState& s)
{
    s.penDown = true;
    while (PlotReadParams(r, 2)) {
        float x = r.params[1], y = r.params[2];
        if (s.relative) {
            x += s.x;
            y += s.y;
        }
        Segment(s, x, y);
        if (!r.moreFollows) break;
    }
}

void PenUp(PlotReader& r, PlotState& s)
{
    s.penDown = false;
    if (!PlotReadParams(r, 2)) return;
    float x = r.params[1], y = r.params[2];
    if (s.relative) {
        x += s.x;
        y += s.y;
    }
    MoveScreenPen(s, x, y);
}

// AA: from the pen about (cx, cy) through `degrees`, in steps of 0.01 radian. More than a
// full turn draws nothing new, so the sweep is held to one turn either way.
void Arc(PlotState& s, float cx, float cy, float degrees)
{
    if (!(degrees == degrees)) return;
    degrees = std::clamp(degrees, -360.0f, 360.0f);
    const float r = std::hypot(s.x - cx, s.y - cy);
    const float start = std::atan2(s.y - cy, s.x - cx);
    const float sweep = degrees * static_cast<float>(M_PI) / 180.0f;
    const float end = start + sweep;
    const float step = sweep < 0 ? -kArcStep : kArcStep;
    float theta = start;
    do {
        Segment(s, cx + r * std::cos(theta), cy + r * std::sin(theta));
        theta += step;
    } while (sweep < 0 ? theta >= end : theta <= end);
}

void Circle(PlotState& s, float r)
{
    ErrorBeep();
    const float cx = s.x, cy = s.y;
    int32_t sx, sy, edge, edgeRow;
    ToScreen(s, cx, cy, sx, sy);
    ToScreen(s, r, 0, edge, edgeRow);
    BgiCircle(sx, sy, edge);
    MoveScreenPen(s, cx + r, cy);
    for (float theta = 0; theta <= kFullTurn; theta += kArcStep) Segment(s, cx + r * std::cos(theta), cy + r * std::sin(theta));
}

void InputWindow(PlotReader& r, PlotState& s)
{
    if (!PlotReadParams(r, 4)) {
        PlotDefaultCorners(s);
        s.ipGiven = false;
        return;
    }
    s.p1x = Short(r.params[1]);
    s.p1y = Short(r.params[2]);
    s.p2x = Short(r.params[3]);
    s.p2y = Short(r.params[4]);
    s.ipGiven = true;
    if (--s.screenColour < 1) s.screenColour = BgiMaxColour();
    BgiSetColour(s.screenColour);
}

// A window of some width and height: with none (SC0,0,0,0) the transform would divide by
// zero, and such a window is taken as scaling off.
bool MeasurableWindow(float from, float to)
{
    const float extent = to - from;
    return extent != 0 && std::isfinite(extent);
}

void Scale(PlotReader& r, PlotState& s)
{
    if (!PlotReadParams(r, 4) || !MeasurableWindow(r.params[1], r.params[2]) || !MeasurableWindow(r.params[3], r.params[4])) {
        s.scalingOn = false;
        return;
    }
    s.xmin = r.params[1];
    s.xmax = r.params[2];
    s.ymin = r.params[3];
    s.ymax = r.params[4];
    s.scalingOn = true;
    if (!s.ipGiven) {
        s.p1x = s.p1y = 0;
        s.p2x = 22353;
        s.p2y = 17272;
    }
}

void DefaultLabels(PlotState& s)
{
    s.vertical = false;
    s.justifyH = kLeftText;
    s.justifyV = kBottomText;
}

void Direction(PlotReader& r, PlotState& s)
{
    if (!PlotReadParams(r, 2)) {
        DefaultLabels(s);
    } else {
        const float run = std::trunc(r.params[1]), rise = std::trunc(r.params[2]);
        if (std::fabs(run) < std::fabs(rise)) {
            s.vertical = true;
            s.justifyH = r.params[2] < 0 ? kLeftText : kRightText;
            s.justifyV = r.params[2] < 0 ? kTopText : kBottomText;
        } else {
            s.vertical = false;
            s.justifyH = r.params[1] <= 0 ? kRightText : kLeftText;
            s.justifyV = r.params[1] <= 0 ? kTopText : kBottomText;
        }
    }
    PlotApplyCharSize(s);
}

bool Is(const PlotReader& r, const char* name) { return r.mnemonic[0] == name[0] && r.mnemonic[1] == name[1]; }

}  // namespace

PaperFacts PaperOf(int paperSize)
{
    if (paperSize == kPaperA) return {10668, 8128, 10.5f, 8.0f, 0.187f, 0.269f};
    if (paperSize == kPaperB) return {16764, 10668, 16.5f, 10.5f, 0.285f, 0.375f};
    return {21844, 16764, 21.5f, 16.5f, 0.285f, 0.375f};
}

int32_t NearestPixel(float v)
{
    if (!(v == v)) return static_cast<int32_t>(-kFar);
    v = std::clamp(v, -kFar, kFar);
    return static_cast<int32_t>(v < 0 ? v - 0.5f : v + 0.5f);
}

void ToBitmap(const PlotState& s, float x, float y, int32_t& bx, int32_t& by)
{
    const float w = static_cast<float>(PlotBitmap.width), h = static_cast<float>(PlotBitmap.height);
    if (!s.scalingOn) {
        bx = NearestPixel(x * s.bitmapScale);
        by = PlotBitmap.height - NearestPixel(y * s.bitmapScale);
        return;
    }
    bx = NearestPixel((((s.p2x - s.p1x) * (x - s.xmin) / (s.xmax - s.xmin)) + s.p1x) / s.paper.unitsX * w);
    by = PlotBitmap.height - NearestPixel((((s.p2y - s.p1y) * (y - s.ymin) / (s.ymax - s.ymin)) + s.p1y) / s.paper.unitsY * h);
}

void ToScreen(const PlotState& s, float x, float y, int32_t& sx, int32_t& sy)
{
    if (!s.scalingOn) {
        sx = NearestPixel(x * s.screenScale);
        sy = s.maxY - NearestPixel(y * s.screenScale);
        return;
    }
    sx = NearestPixel((((s.p2x - s.p1x) * (x - s.xmin) / (s.xmax - s.xmin)) + s.p1x) / s.paper.unitsX * static_cast<float>(s.maxX));
    sy = s.maxY - NearestPixel((((s.p2y - s.p1y) * (y - s.ymin) / (s.ymax - s.ymin)) + s.p1y) / s.paper.unitsY * static_cast<float>(s.maxY));
}

void PlotDefaultCorners(PlotState& s)
{
    s.p1x = s.p1y = 0;
    switch (PlotSizeCode) {
    case kPaperC: s.p2x = 21844; s.p2y = 16764; break;
    case kPaperB: s.p2x = 16764; s.p2y = 10668; break;
    case kPaperA: s.p2x = 10668; s.p2y = 8128; break;
    case 97: s.p2x = 1280; s.p2y = 960; break;
    case 96: s.p2x = 2560; s.p2y = 1920; break;
    default: s.p2x = 640; s.p2y = 480; break;
    }
}

void PlotStateReset(PlotState& s, int maxX, int maxY)
{
    s = PlotState{};
    s.maxX = maxX;
    s.maxY = maxY;
    s.paper = PaperOf(PaperSize);
    s.bitmapScale = std::min(static_cast<float>(PlotBitmap.height) / s.paper.unitsY,
                             static_cast<float>(PlotBitmap.width) / s.paper.unitsX);
    s.screenScale = std::min(static_cast<float>(maxY) / s.paper.unitsY, static_cast<float>(maxX) / s.paper.unitsX);
    PlotDefaultCorners(s);
    DefaultLabels(s);
    s.charWidth = s.paper.charWidth;
    s.charHeight = s.paper.charHeight;
    s.screenColour = 1;
    PlotApplyCharSize(s);
}

void PlotExecute(PlotReader& r, PlotState& s)
{
    if (Is(r, "PU")) {
        PenUp(r, s);
    } else if (Is(r, "PD")) {
        PenDown(r, s);
    } else if (Is(r, "PA")) {
        s.relative = false;
        PlotPairs(r, s);
    } else if (Is(r, "PR")) {
        s.relative = true;
        PlotPairs(r, s);
    } else if (Is(r, "AA")) {
        if (PlotReadParams(r, 3)) Arc(s, r.params[1], r.params[2], r.params[3]);
    } else if (Is(r, "CI")) {
        if (PlotReadParams(r, 1)) Circle(s, r.params[1]);
    } else if (Is(r, "LB")) {
        PlotLabel(r, s);
    } else if (Is(r, "IP")) {
        InputWindow(r, s);
    } else if (Is(r, "SC")) {
        Scale(r, s);
    } else if (Is(r, "IN")) {
        PlotDefaultCorners(s);
        s.penDown = false;
    } else if (Is(r, "SP")) {
        if (PlotReadParams(r, 1)) s.penWidth = TruncShort(r.params[1]);
    } else if (Is(r, "SI")) {
        if (PlotReadParams(r, 2)) {
            s.charWidth = r.params[1];
            s.charHeight = r.params[2];
        } else {
            s.charWidth = s.paper.charWidth;
            s.charHeight = s.paper.charHeight;
        }
        PlotApplyCharSize(s);
    } else if (Is(r, "SR")) {
        if (PlotReadParams(r, 2)) {
            s.charWidth = static_cast<float>(s.p2x - s.p1x) * r.params[1] / 100.0f * 0.0025f;
            s.charHeight = static_cast<float>(s.p2y - s.p1y) * r.params[2] / 100.0f * 0.0025f;
        } else {
            s.charWidth = s.paper.charWidth;
            s.charHeight = s.paper.charHeight;
        }
        PlotApplyCharSize(s);
    } else if (Is(r, "SM")) {
        s.symbol = r.look == ';' || r.look < 0 ? 0 : static_cast<char>(r.look);
        if (s.symbol) PlotNext(r);
    } else if (Is(r, "DF")) {
        DefaultLabels(s);
        s.symbol = 0;
        s.scalingOn = false;
        PlotApplyCharSize(s);
    } else if (Is(r, "DI") || Is(r, "DR")) {
        Direction(r, s);
    } else if (Is(r, "VS")) {
        PlotReadParams(r, 1);
    } else if (Is(r, "ZZ")) {
        s.end = true;
    }
}
