// Wide pens. A pen draws its line and parallel lines beside it, one a dot further out on
// alternate sides; for a wide pen they lie side by side and make a band. Drawn one by one,
// a pen thousands of dots wide (the pen number is the width, SP32767 is a valid command)
// took seconds a segment; the band is filled instead, row by row in whole-byte spans, so a
// segment costs no more than the rows it covers.
//
// Each dot of the centre line stands for the pen's cross-section through it: rows
// y - minus .. y + plus of its column when the pen thickens vertically, columns
// x - minus .. x + plus of its row when horizontally. For horizontal and vertical lines
// the band is exactly the parallel lines' dots; for slanted ones its edges may differ by a
// dot where a parallel line's own rounding strays.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "readers/hpgl_plot.h"

namespace {

// The centre line's dots as DrawThinLine steps along its longer axis, those whose main
// coordinate lies in lo .. hi - 1: main[k] = first + k, minor[k].
struct CentreDots {
    int64_t first = 0;
    std::vector<int64_t> minor;
};

CentreDots Walk(int64_t from, int64_t to, float start, float slope, int64_t lo, int64_t hi)
{
    CentreDots dots;
    dots.first = std::max(from, lo);
    const int64_t stop = std::min(to, hi);
    if (dots.first >= stop) return dots;
    float value = start;
    if (dots.first > from) value = start + slope * static_cast<float>(dots.first - from);
    dots.minor.reserve(static_cast<size_t>(stop - dots.first));
    for (int64_t m = dots.first; m < stop; ++m) {
        dots.minor.push_back(static_cast<int64_t>(std::trunc(value)));
        value += slope;
    }
    return dots;
}

// Dots (xs[k], ys[k]), monotone in both coordinates along k, each standing for rows
// y - minus .. y + plus of its column: the band's span of each row.
void FillColumnsAsRows(std::vector<int64_t> xs, std::vector<int64_t> ys, int minus, int plus)
{
    if (ys.empty()) return;
    if (ys.front() > ys.back()) {
        std::reverse(xs.begin(), xs.end());
        std::reverse(ys.begin(), ys.end());
    }
    const int64_t top = std::max<int64_t>(ys.front() - minus, 0);
    const int64_t bottom = std::min<int64_t>(ys.back() + plus, PlotBitmap.height - 1);
    const size_t n = ys.size();
    size_t lo = 0, hi = 0;   // the dots whose cross-section reaches row r: lo .. hi - 1
    for (int64_t r = top; r <= bottom; ++r) {
        while (lo < n && ys[lo] < r - plus) ++lo;
        while (hi < n && ys[hi] <= r + minus) ++hi;
        if (lo >= hi) continue;
        PlotClearRun(std::min(xs[lo], xs[hi - 1]), std::max(xs[lo], xs[hi - 1]), r);
    }
}

}  // namespace

void DrawWidePen(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int minus, int plus, bool moveX)
{
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    const int64_t width = PlotBitmap.width, height = PlotBitmap.height;
    if (dx == 0) {
        // Vertical, thickened sideways: the thin line's rows, each a span.
        const int64_t top = std::max<int64_t>(std::min(y1, y2), 0);
        const int64_t bottom = std::min<int64_t>(std::max(y1, y2), height);
        for (int64_t y = top; y < bottom; ++y) PlotClearRun(int64_t{x1} - minus, int64_t{x1} + plus, y);
        return;
    }
    if (dy == 0) {
        // Horizontal, thickened up and down: a rectangle.
        const int64_t top = std::max<int64_t>(int64_t{y1} - minus, 0);
        const int64_t bottom = std::min<int64_t>(int64_t{y1} + plus, height - 1);
        for (int64_t y = top; y <= bottom; ++y) PlotClearRun(std::min(x1, x2), std::max(x1, x2), y);
        return;
    }
    // Along the longer axis, as the thin line steps. Where the pen thickens along that axis
    // too, dots beyond the bitmap's edge may still reach into it.
    const bool alongX = std::llabs(dx) > std::llabs(dy);
    const int64_t reachBefore = alongX == moveX ? plus : 0, reachAfter = alongX == moveX ? minus : 0;
    CentreDots dots;
    if (alongX) {
        const bool forward = x1 < x2;
        dots = Walk(forward ? x1 : x2, forward ? x2 : x1, static_cast<float>(forward ? y1 : y2),
                    static_cast<float>(dy) / static_cast<float>(dx), -reachBefore, width + reachAfter);
    } else {
        const bool forward = y1 < y2;
        dots = Walk(forward ? y1 : y2, forward ? y2 : y1, static_cast<float>(forward ? x1 : x2),
                    static_cast<float>(dx) / static_cast<float>(dy), -reachBefore, height + reachAfter);
    }
    std::vector<int64_t> xs, ys;
    for (size_t k = 0; k < dots.minor.size(); ++k) {
        const int64_t main = dots.first + static_cast<int64_t>(k);
        xs.push_back(alongX ? main : dots.minor[k]);
        ys.push_back(alongX ? dots.minor[k] : main);
    }
    if (moveX) {
        for (size_t k = 0; k < xs.size(); ++k) PlotClearRun(xs[k] - minus, xs[k] + plus, ys[k]);
    } else {
        FillColumnsAsRows(std::move(xs), std::move(ys), minus, plus);
    }
}
