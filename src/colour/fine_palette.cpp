// The fine palette: Wu's cuts, k-means refinement, serpentine diffusion onto the DAC's colours.
#include "colour/fine_palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "ui/panel.h"
#include "ui/progress_box.h"
#include "ui/text_ui.h"

namespace {

// The histogram: 32 levels a component (the top five bits), each box with its pixel count
// and the sums of its pixels' values and squared values.
constexpr int kSide = 32;
constexpr int kBoxes = kSide * kSide * kSide;
constexpr int kEntries = 256;
constexpr int kChosen = kEntries - 1;   // entries 1..255; entry 0 stays black

struct HistogramBox {
    uint64_t count;
    uint64_t red, green, blue;   // sums
    uint64_t squares;
};

HistogramBox Histogram[kBoxes];

constexpr int BoxOf(int red, int green, int blue) { return (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3; }

// ---- Wu's cuts -------------------------------------------------------------------------------

// Cumulative moments over (kSide + 1)^3 with a zero plane at index 0 of each axis, so the
// moments of any box (r0, r1] x (g0, g1] x (b0, b1] come from eight corners.
constexpr int kM = kSide + 1;
constexpr int At(int r, int g, int b) { return (r * kM + g) * kM + b; }

struct Moments {
    std::vector<int64_t> weight, red, green, blue;
    std::vector<double> squares;
    Moments() : weight(kM * kM * kM), red(kM * kM * kM), green(kM * kM * kM), blue(kM * kM * kM), squares(kM * kM * kM) {}
};

struct Box {
    int r0, r1, g0, g1, b0, b1;   // lower bounds exclusive
};

void BuildMoments(Moments& m)
{
    for (int r = 1; r <= kSide; ++r) {
        std::vector<int64_t> areaW(kM), areaR(kM), areaG(kM), areaB(kM);
        std::vector<double> areaS(kM);
        for (int g = 1; g <= kSide; ++g) {
            int64_t lineW = 0, lineR = 0, lineG = 0, lineB = 0;
            double lineS = 0;
            for (int b = 1; b <= kSide; ++b) {
                const HistogramBox& h = Histogram[(r - 1) << 10 | (g - 1) << 5 | (b - 1)];
                lineW += h.count;
                lineR += h.red;
                lineG += h.green;
                lineB += h.blue;
                lineS += static_cast<double>(h.squares);
                areaW[b] += lineW;
                areaR[b] += lineR;
                areaG[b] += lineG;
                areaB[b] += lineB;
                areaS[b] += lineS;
                const int here = At(r, g, b), below = At(r - 1, g, b);
                m.weight[here] = m.weight[below] + areaW[b];
                m.red[here] = m.red[below] + areaR[b];
                m.green[here] = m.green[below] + areaG[b];
                m.blue[here] = m.blue[below] + areaB[b];
                m.squares[here] = m.squares[below] + areaS[b];
            }
        }
    }
}

template <typename T>
T Volume(const Box& c, const std::vector<T>& m)
{
    return m[At(c.r1, c.g1, c.b1)] - m[At(c.r1, c.g1, c.b0)] - m[At(c.r1, c.g0, c.b1)] + m[At(c.r1, c.g0, c.b0)] -
           m[At(c.r0, c.g1, c.b1)] + m[At(c.r0, c.g1, c.b0)] + m[At(c.r0, c.g0, c.b1)] - m[At(c.r0, c.g0, c.b0)];
}

struct Sums {
    int64_t w = 0, r = 0, g = 0, b = 0;
};

Sums BoxSums(const Box& c, const Moments& m)
{
    return Sums{Volume(c, m.weight), Volume(c, m.red), Volume(c, m.green), Volume(c, m.blue)};
}

// The sum of squared distances of the box's pixels from their mean.
double Variance(const Box& c, const Moments& m)
{
    const Sums s = BoxSums(c, m);
    if (s.w == 0) return 0;
    const double mean2 = (static_cast<double>(s.r) * s.r + static_cast<double>(s.g) * s.g + static_cast<double>(s.b) * s.b) / s.w;
    return Volume(c, m.squares) - mean2;
}

double Spread(const Sums& s)
{
    return (static_cast<double>(s.r) * s.r + static_cast<double>(s.g) * s.g + static_cast<double>(s.b) * s.b) / s.w;
}

// Cuts `box` in two where that lowers the summed variance most; false when it cannot be cut.
bool CutBox(Box& box, Box& other, const Moments& m)
{
    const Sums whole = BoxSums(box, m);
    double best = -1;
    int bestAxis = -1, bestAt = 0;
    for (int axis = 0; axis < 3; ++axis) {
        int lo = axis == 0 ? box.r0 : axis == 1 ? box.g0 : box.b0;
        int hi = axis == 0 ? box.r1 : axis == 1 ? box.g1 : box.b1;
        for (int at = lo + 1; at < hi; ++at) {
            Box half = box;
            (axis == 0 ? half.r1 : axis == 1 ? half.g1 : half.b1) = at;
            const Sums low = BoxSums(half, m);
            if (low.w == 0 || low.w == whole.w) continue;
            const Sums high{whole.w - low.w, whole.r - low.r, whole.g - low.g, whole.b - low.b};
            const double score = Spread(low) + Spread(high);
            if (score > best) {
                best = score;
                bestAxis = axis;
                bestAt = at;
            }
        }
    }
    if (bestAxis < 0) return false;
    other = box;
    if (bestAxis == 0) box.r1 = other.r0 = bestAt;
    if (bestAxis == 1) box.g1 = other.g0 = bestAt;
    if (bestAxis == 2) box.b1 = other.b0 = bestAt;
    return true;
}

// Up to `wanted` boxes; the box cut next is the one of the largest variance.
std::vector<Box> WuBoxes(const Moments& m, int wanted)
{
    std::vector<Box> boxes{Box{0, kSide, 0, kSide, 0, kSide}};
    std::vector<double> variance{Variance(boxes[0], m)};
    while (static_cast<int>(boxes.size()) < wanted) {
        const size_t next = static_cast<size_t>(std::max_element(variance.begin(), variance.end()) - variance.begin());
        if (variance[next] <= 0) break;
        Box other{};
        if (!CutBox(boxes[next], other, m)) {
            variance[next] = 0;
            continue;
        }
        boxes.push_back(other);
        variance[next] = Variance(boxes[next], m);
        variance.push_back(Variance(other, m));
    }
    return boxes;
}

// ---- k-means over the histogram's boxes -------------------------------------------------------

// Enough for the centres to settle: further rounds move the picture's PSNR by hundredths.
constexpr int kRefiningRounds = 6;

struct Point {
    float r, g, b, weight;
};

struct Centre {
    float r, g, b;
};

// The colours sorted by green, the component of the widest spread in most pictures: the
// nearest colour to a point is searched outwards from its green, and the search on one
// side ends where the green difference alone passes the best distance found.
class GreenOrder {
public:
    void Set(const Centre* centres, int count)
    {
        order_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) order_[static_cast<size_t>(i)] = i;
        std::sort(order_.begin(), order_.end(), [&](int a, int b) { return centres[a].g < centres[b].g; });
        sorted_.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) sorted_[static_cast<size_t>(i)] = centres[order_[static_cast<size_t>(i)]];
    }

    int Nearest(float r, float g, float b) const
    {
        const int count = static_cast<int>(sorted_.size());
        int up = static_cast<int>(std::lower_bound(sorted_.begin(), sorted_.end(), g,
                                                   [](const Centre& c, float v) { return c.g < v; }) -
                                  sorted_.begin());
        int down = up - 1;
        int best = up < count ? up : down;
        float bestDistance = 3e38f;
        while (up < count || down >= 0) {
            if (up < count) {
                const Centre& c = sorted_[static_cast<size_t>(up)];
                const float dg = c.g - g;
                if (dg * dg >= bestDistance) {
                    up = count;
                } else {
                    const float dr = c.r - r, db = c.b - b, d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = up;
                    }
                    ++up;
                }
            }
            if (down >= 0) {
                const Centre& c = sorted_[static_cast<size_t>(down)];
                const float dg = g - c.g;
                if (dg * dg >= bestDistance) {
                    down = -1;
                } else {
                    const float dr = c.r - r, db = c.b - b, d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = down;
                    }
                    --down;
                }
            }
        }
        return order_[static_cast<size_t>(best)];
    }

private:
    std::vector<int> order_;
    std::vector<Centre> sorted_;
};

// Lloyd's rounds: every histogram box to its nearest centre, every centre to its boxes' mean.
// Centre 0 (black) stays where it is.
void RefineCentres(std::vector<Centre>& centres, const std::vector<Point>& points, int rounds)
{
    const int count = static_cast<int>(centres.size());
    std::vector<double> sum(static_cast<size_t>(count) * 4);
    GreenOrder order;
    for (int round = 0; round < rounds; ++round) {
        order.Set(centres.data(), count);
        std::fill(sum.begin(), sum.end(), 0.0);
        for (const Point& p : points) {
            const int i = order.Nearest(p.r, p.g, p.b);
            double* s = &sum[static_cast<size_t>(i) * 4];
            s[0] += static_cast<double>(p.r) * p.weight;
            s[1] += static_cast<double>(p.g) * p.weight;
            s[2] += static_cast<double>(p.b) * p.weight;
            s[3] += p.weight;
        }
        for (int i = 1; i < count; ++i) {
            const double* s = &sum[static_cast<size_t>(i) * 4];
            if (s[3] > 0)
                centres[static_cast<size_t>(i)] = Centre{static_cast<float>(s[0] / s[3]), static_cast<float>(s[1] / s[3]),
                                                         static_cast<float>(s[2] / s[3])};
        }
    }
}

// The 6-bit DAC value whose shown colour is nearest to the 8-bit value `v`.
uint8_t DacValue(float v)
{
    int best = 0;
    float bestDistance = 1e30f;
    for (int dac = 0; dac < 64; ++dac) {
        const float d = ShownComponent(dac) - v;
        if (d * d < bestDistance) {
            bestDistance = d * d;
            best = dac;
        }
    }
    return static_cast<uint8_t>(best);
}

// ---- the diffusion -------------------------------------------------------------------------------

// The palette's shown colours, and a look-up of the nearest entry for every colour at the
// DAC's precision (six bits a component), filled as colours are met.
int16_t Shown[kEntries][3];
constexpr uint16_t kUnknown = 0xFFFF;
std::vector<uint16_t> NearestCache;

// Each pixel passes on three quarters of its error, and no more than six levels of a
// component: the whole error of a grainy photograph's pixels, passed on, adds more noise
// than the bands it breaks up (measured on photographs: 2 to 3 dB of PSNR lost), while
// small errors are what smooth gradients need between neighbouring palette colours.
constexpr int kErrorShare = 3;   // quarters
constexpr int kErrorLimit = 6;

// Errors in sixteenths, for the line being mapped and the one below; one column of slack
// on either side.
std::vector<int32_t> ErrorThis, ErrorNext;
int DiffusionWidth = 0;
bool LeftToRight = true;

GreenOrder ShownOrder;
ScreenPalette CachedFor;   // the palette ShownOrder and the cache were made for
bool CacheValid = false;

uint8_t NearestEntry(int r, int g, int b)
{
    const int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
    uint16_t& cached = NearestCache[static_cast<size_t>(key)];
    if (cached != kUnknown) return static_cast<uint8_t>(cached);
    // The middle of the six-bit cell stands for it.
    const int best = ShownOrder.Nearest(static_cast<float>((r & ~3) + 2), static_cast<float>((g & ~3) + 2),
                                        static_cast<float>((b & ~3) + 2));
    cached = static_cast<uint16_t>(best);
    return static_cast<uint8_t>(best);
}

}  // namespace

void ClearFineHistogram() { std::memset(Histogram, 0, sizeof Histogram); }

void CountFinePixel(uint8_t red, uint8_t green, uint8_t blue)
{
    HistogramBox& h = Histogram[BoxOf(red, green, blue)];
    ++h.count;
    h.red += red;
    h.green += green;
    h.blue += blue;
    h.squares += static_cast<uint64_t>(red * red + green * green + blue * blue);
}

void CountFineLine(const uint8_t* rgb, int width)
{
    for (int x = 0; x < width; ++x, rgb += 3) CountFinePixel(rgb[0], rgb[1], rgb[2]);
}

bool FinePaletteChoice(ScreenPalette& target, ColourCountPlace place)
{
    ProgressBox(kProgressMessage, "Sorting colors...");
    std::vector<Point> points;
    for (const HistogramBox& h : Histogram)
        if (h.count) {
            const float n = static_cast<float>(h.count);
            points.push_back(Point{static_cast<float>(h.red) / n, static_cast<float>(h.green) / n,
                                   static_cast<float>(h.blue) / n, n});
        }
    if (place.show) PanelFact(place.row, "%7sColors Used: %u", "", static_cast<unsigned>(points.size()));
    if (points.empty()) {
        ShowErrorBox(24, 10, "Colors = 0");
        ImageStatus = kStatusCancelled;
        return false;
    }

    ProgressBox(kProgressMessage, "Dividing color space...");
    Moments moments;
    BuildMoments(moments);
    std::vector<Centre> centres{Centre{0, 0, 0}};
    for (const Box& box : WuBoxes(moments, kChosen)) {
        const Sums s = BoxSums(box, moments);
        const float n = static_cast<float>(s.w);
        centres.push_back(Centre{static_cast<float>(s.r) / n, static_cast<float>(s.g) / n, static_cast<float>(s.b) / n});
    }
    RefineCentres(centres, points, kRefiningRounds);

    target = ScreenPalette{};
    for (size_t i = 1; i < centres.size(); ++i) {
        target.rgb[i][0] = DacValue(centres[i].r);
        target.rgb[i][1] = DacValue(centres[i].g);
        target.rgb[i][2] = DacValue(centres[i].b);
    }
    // Unused entries repeat entry 1, so the mapping never picks a black it was not given.
    for (size_t i = centres.size(); i < kEntries; ++i) std::memcpy(target.rgb[i], target.rgb[1], 3);
    return true;
}

void ResetFineDiffusion(int width)
{
    DiffusionWidth = width > 0 ? width : 1;
    ErrorThis.assign(static_cast<size_t>(DiffusionWidth + 2) * 3, 0);
    ErrorNext.assign(static_cast<size_t>(DiffusionWidth + 2) * 3, 0);
    NearestCache.assign(size_t{1} << 18, kUnknown);
    CacheValid = false;
    LeftToRight = true;
}

void FineDiffusionLine(const uint8_t* rgb, int width, uint8_t* out, const ScreenPalette& palette)
{
    if (width > DiffusionWidth) width = DiffusionWidth;
    if (NearestCache.empty()) ResetFineDiffusion(width);
    // A changed palette makes the cached choices stale.
    if (!CacheValid || std::memcmp(&CachedFor, &palette, sizeof palette) != 0) {
        Centre shown[kEntries];
        for (int i = 0; i < kEntries; ++i) {
            for (int c = 0; c < 3; ++c) Shown[i][c] = static_cast<int16_t>(ShownComponent(palette.rgb[i][c] & 63));
            shown[i] = Centre{float(Shown[i][0]), float(Shown[i][1]), float(Shown[i][2])};
        }
        ShownOrder.Set(shown, kEntries);
        std::fill(NearestCache.begin(), NearestCache.end(), kUnknown);
        CachedFor = palette;
        CacheValid = true;
    }

    std::fill(ErrorNext.begin(), ErrorNext.end(), 0);
    const int step = LeftToRight ? 1 : -1;
    int x = LeftToRight ? 0 : width - 1;
    for (int n = 0; n < width; ++n, x += step) {
        int32_t* here = &ErrorThis[static_cast<size_t>(x + 1) * 3];
        int32_t* ahead = here + 3 * step;
        int32_t* below = &ErrorNext[static_cast<size_t>(x + 1) * 3];
        int32_t* belowAhead = below + 3 * step;
        int32_t* belowBehind = below - 3 * step;
        int value[3];
        for (int c = 0; c < 3; ++c) {
            // The sixteenths rounded; the offset keeps the division on whole numbers above 0
            // (the limit keeps every error far inside it).
            const int v = rgb[3 * x + c] + (here[c] + 8 + (1 << 12)) / 16 - (1 << 8);
            value[c] = v < 0 ? 0 : v > 255 ? 255 : v;
        }
        const uint8_t entry = NearestEntry(value[0], value[1], value[2]);
        out[x] = entry;
        for (int c = 0; c < 3; ++c) {
            int error = (value[c] - Shown[entry][c]) * kErrorShare / 4;
            error = error > kErrorLimit ? kErrorLimit : error < -kErrorLimit ? -kErrorLimit : error;
            ahead[c] += 7 * error;
            belowBehind[c] += 3 * error;
            below[c] += 5 * error;
            belowAhead[c] += error;
        }
    }
    std::swap(ErrorThis, ErrorNext);
    LeftToRight = !LeftToRight;
}
