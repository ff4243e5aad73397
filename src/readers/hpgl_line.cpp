// The plot bitmap in the line store and the lines drawn into it. A pixel is set black by
// clearing its bit. Lines set their pixels in pieces of bitmap rows held in the program's own
// memory: a piece comes from the store when a line first touches it and goes back when
// another piece needs its place or when the pass ends, so a plot costs a store move per
// piece instead of a read and a write per pixel. Pixels outside the bitmap are left out, so
// a point far off the paper neither reaches a failing transfer nor makes the loops long.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/image_records.h"
#include "core/settings.h"
#include "display/xmem_store.h"
#include "readers/hpgl_plot.h"

PlotBitmapRecord PlotBitmap;

namespace {

constexpr int kSpareBytesPerRow = 150;
// Pens of up to 16 dots are drawn as their parallel lines; wider ones as the band those
// lines make (hpgl_wide_pen.cpp).
constexpr int kMostParallelLines = 7;

// The pieces: kPieceBytes bytes of one row (fewer at the row's end, always an even count,
// since the store moves words), kept in kPieces places (1 MB), a piece's place fixed by its
// row and its position in the row. A wide pen draws hundreds of parallel lines side by
// side: the places hold the band of such a line and its neighbours.
constexpr int kPieceShift = 6;
constexpr int kPieceBytes = 1 << kPieceShift;
constexpr int kPieces = 16384;
constexpr int kRowStride = 17;   // odd: the pieces of one column over many rows spread over every place

// All zero when empty, so the megabyte of places is zero-initialised memory that costs
// nothing until a plot is drawn (a constructor would touch every page at start-up).
struct Piece {
    bool held;        // the place holds a piece
    bool changed;
    int32_t row;
    int32_t index;    // byte offset / kPieceBytes
    uint8_t bytes[kPieceBytes];
};

Piece Pieces[kPieces];
Piece* lastPiece = nullptr;   // the piece used last, marked changed

// Per row, pixels first .. last known to be black already (first > last: none). A wide pen
// covers the same rows again with every segment; what lies inside the run needs no work.
struct BlackRun {
    int64_t first = 1, last = 0;
};
std::vector<BlackRun> BlackRuns;

int PieceLength(int32_t index) { return std::min(kPieceBytes, XmemEven(PlotBitmap.rowBytes) - index * kPieceBytes); }

void WriteBack(Piece& p)
{
    if (p.changed && p.held && ImageHandle != kNoBlock)
        XmemPutLineAt(p.bytes, p.row, PlotBitmap.rowBytes, PieceLength(p.index), p.index * kPieceBytes, 0, ImageHandle);
    p.changed = false;
}

// The byte `byte` of row `row` (both inside the bitmap), in its piece, which counts as
// changed; null when the store has gone.
uint8_t* PieceByte(int row, int byte)
{
    const int32_t index = byte >> kPieceShift;
    if (lastPiece && lastPiece->row == row && lastPiece->index == index) return &lastPiece->bytes[byte & (kPieceBytes - 1)];
    Piece& p = Pieces[(static_cast<uint32_t>(row) * kRowStride + static_cast<uint32_t>(index)) % kPieces];
    if (!p.held || p.row != row || p.index != index) {
        WriteBack(p);
        p.held = false;
        lastPiece = nullptr;
        if (ImageHandle == kNoBlock) return nullptr;
        XmemGetLineAt(p.bytes, row, PlotBitmap.rowBytes, PieceLength(index), index * kPieceBytes, 0, ImageHandle);
        p.held = true;
        p.row = row;
        p.index = index;
    }
    p.changed = true;
    lastPiece = &p;
    return &p.bytes[byte & (kPieceBytes - 1)];
}

void ForgetPieces()
{
    for (Piece& p : Pieces) {
        p.held = false;
        p.changed = false;
    }
    lastPiece = nullptr;
}

void ClearPixel(int64_t x, int64_t y)
{
    const PlotBitmapRecord& b = PlotBitmap;
    if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
    if (uint8_t* byte = PieceByte(static_cast<int>(y), static_cast<int>(x >> 3)))
        *byte = static_cast<uint8_t>(*byte & ~(0x80 >> (x & 7)));
}

// Pixels from .. to of row y (inside the bitmap) set black.
void ClearSpan(int64_t from, int64_t to, int64_t y)
{
    int64_t x = from;
    for (; x <= to && (x & 7) != 0; ++x) ClearPixel(x, y);
    // The whole bytes, as many of them at once as one piece holds.
    const int64_t wholeEnd = (to + 1) & ~int64_t{7};
    while (x < wholeEnd) {
        const int byte = static_cast<int>(x >> 3);
        uint8_t* first = PieceByte(static_cast<int>(y), byte);
        if (!first) return;
        const int count = static_cast<int>(std::min<int64_t>((byte | (kPieceBytes - 1)) + 1, wholeEnd >> 3) - byte);
        std::memset(first, 0, static_cast<size_t>(count));
        x += int64_t{count} * 8;
    }
    for (; x <= to; ++x) ClearPixel(x, y);
}

}  // namespace

void PlotClearRun(int64_t from, int64_t to, int64_t y)
{
    const PlotBitmapRecord& b = PlotBitmap;
    if (y < 0 || y >= b.height) return;
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, b.width - 1);
    if (from > to) return;
    if (static_cast<size_t>(y) >= BlackRuns.size()) {
        ClearSpan(from, to, y);
        return;
    }
    BlackRun& known = BlackRuns[static_cast<size_t>(y)];
    if (known.first <= known.last && from <= known.last + 1 && to + 1 >= known.first) {
        // Touching the run: only what lies beyond it, and the run grows.
        ClearSpan(from, known.first - 1, y);
        ClearSpan(known.last + 1, to, y);
        known = {std::min(from, known.first), std::max(to, known.last)};
        return;
    }
    ClearSpan(from, to, y);
    if (to - from > known.last - known.first) known = {from, to};
}

namespace {

// Steps along the longer axis from `from` to `to` - 1, the other coordinate a
// single-precision value growing by `slope` per step, truncated. Only the steps whose
// main coordinate lies in 0 .. limit - 1 are taken.
template <typename Plot>
void Walk(int64_t from, int64_t to, float start, float slope, int64_t limit, Plot plot)
{
    int64_t first = std::max<int64_t>(from, 0), stop = std::min<int64_t>(to, limit);
    if (first >= stop) return;
    float value = start;
    if (first > from) value = start + slope * static_cast<float>(first - from);
    for (int64_t m = first; m < stop; ++m) {
        plot(m, static_cast<int64_t>(std::trunc(value)));
        value += slope;
    }
}

}  // namespace

void PlotBitmapSize(int plotSizeCode, int screenWidth, int screenHeight, int& width, int& height)
{
    switch (plotSizeCode) {
    case kPaperA: width = 3150; height = 2400; break;
    case kPaperB: width = 4950; height = 3150; break;
    case kPaperC: width = 6450; height = 4950; break;
    case 97: width = 2 * screenWidth; height = 2 * screenHeight; break;
    case 96: width = 4 * screenWidth; height = 4 * screenHeight; break;
    default: width = screenWidth; height = screenHeight; break;
    }
}

bool PlotBitmapOpen(int width, int height)
{
    PlotBitmapRecord& b = PlotBitmap;
    b.width = width;
    b.height = height;
    b.rowBytes = (width + 7) / 8;
    BlackRuns.assign(static_cast<size_t>(std::max(height, 0)), BlackRun{});
    const int64_t size = int64_t{height} * (XmemEven(b.rowBytes) + kSpareBytesPerRow);
    if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &ImageHandle) != 1) {
        ImageHandle = kNoBlock;
        return false;
    }
    ForgetPieces();
    uint8_t white[kMaxLineBytes + 4];
    std::memset(white, 0xFF, sizeof white);
    for (int row = 0; row < height && ImageHandle != kNoBlock; ++row) XmemPutLine(white, row, b.rowBytes, ImageHandle);
    return ImageHandle != kNoBlock;
}

void PlotBitmapFlush()
{
    for (Piece& p : Pieces) WriteBack(p);
    lastPiece = nullptr;
}

void PlotBitmapFree()
{
    ForgetPieces();
    XmemFree(ImageHandle);
}

void DrawThinLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    if (dx == 0) {
        const int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
        const int64_t bottom = std::min<int64_t>(std::max(y1, y2), PlotBitmap.height);
        for (int64_t y = top; y < bottom; ++y) ClearPixel(x1, y);
        return;
    }
    if (dy == 0) {
        PlotClearRun(std::min(x1, x2), std::max(x1, x2), y1);
        return;
    }
    if (std::llabs(dx) > std::llabs(dy)) {
        const bool forward = x1 < x2;
        const int64_t left = forward ? x1 : x2, right = forward ? x2 : x1;
        const float start = static_cast<float>(forward ? y1 : y2);
        const float slope = static_cast<float>(dy) / static_cast<float>(dx);
        Walk(left, right, start, slope, PlotBitmap.width, [](int64_t x, int64_t y) { ClearPixel(x, y); });
    } else {
        const bool forward = y1 < y2;
        const int64_t top = forward ? y1 : y2, bottom = forward ? y2 : y1;
        const float start = static_cast<float>(forward ? x1 : x2);
        const float slope = static_cast<float>(dx) / static_cast<float>(dy);
        Walk(top, bottom, start, slope, PlotBitmap.height, [](int64_t y, int64_t x) { ClearPixel(x, y); });
    }
}

void DrawPlotLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int penWidth)
{
    DrawThinLine(x1, y1, x2, y2);
    int w = penWidth;
    if (Settings.HpglLineWeight == 2) w /= 2;
    if (w <= 2 || Settings.HpglLineWeight == 0) return;

    // Near-horizontal lines thicken vertically, near-vertical ones horizontally.
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    double theta = dx == 0 ? M_PI / 2 : dy == 0 ? 0.0 : std::fabs(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    const bool moveX = theta > 0.79 && theta <= 2.36;
    auto shift = [](int32_t v, double o) {
        double moved = std::trunc(static_cast<double>(v) + o);
        return static_cast<int32_t>(std::clamp(moved, -1073741824.0, 1073741824.0));
    };
    const int lines = (w + 1) / 2 - 1;   // beside the centre line
    if (lines > kMostParallelLines) {
        // Lines at offsets -0.5, +1, -1.5, +2 ...: (lines + 1) / 2 on the minus side.
        DrawWidePen(x1, y1, x2, y2, (lines + 1) / 2, lines / 2, moveX);
        return;
    }
    for (int i = 1; i <= lines; ++i) {
        const double o = (i % 2 ? -1.0 : 1.0) * (i / 2.0);
        if (moveX) DrawThinLine(shift(x1, o), y1, shift(x2, o), y2);
        else DrawThinLine(x1, shift(y1, o), x2, shift(y2, o));
    }
}
