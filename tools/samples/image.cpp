/*
 * Converts pictures between true colour and palette form, and blends single colours. A true-colour
 * picture can become indexed in three ways: as gray levels, with its exact colours when they are
 * few enough, or with a reduced palette. The reduction counts the pixels in a coarse colour
 * histogram, splits the occupied cells into boxes, takes the mean of each box as a palette entry
 * and then looks up an entry for every pixel.
 */
#include "samples/image.h"

#include <algorithm>
#include <cmath>
#include <map>

RgbImage ToRgb(const IndexedImage& image)
{
    RgbImage out(image.width, image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        uint8_t index = image.pixels[i];
        out.pixels[i] = index < image.palette.size() ? image.palette[index] : Rgb{};
    }
    return out;
}

IndexedImage ToGray(const RgbImage& image)
{
    IndexedImage out(image.width, image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb& c = image.pixels[i];
        // The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure
        // red becomes 76.
        out.pixels[i] = static_cast<uint8_t>((c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000);
    }
    for (int level = 0; level < 256; ++level) {
        uint8_t v = static_cast<uint8_t>(level);
        out.palette.push_back({v, v, v});
    }
    return out;
}

IndexedImage ExactPalette(const RgbImage& image, int maxColours)
{
    IndexedImage out(image.width, image.height);
    std::map<uint32_t, uint8_t> seen;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb& c = image.pixels[i];
        uint32_t key = static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b;
        auto found = seen.find(key);
        if (found == seen.end()) {
            // The check comes before the new entry is added, so exactly maxColours colours still
            // succeed. The result on failure has zero size, not just an empty palette. Indices fit
            // a byte as long as maxColours is at most 256.
            if (static_cast<int>(out.palette.size()) >= maxColours) return {};
            found = seen.emplace(key, static_cast<uint8_t>(out.palette.size())).first;
            out.palette.push_back(c);
        }
        out.pixels[i] = found->second;
    }
    return out;
}

namespace {

// One cell of the 5-bit-per-component colour histogram.
struct Cell {
    int index = 0;   // r << 10 | g << 5 | b, 5 bits each
    long count = 0;
    // Sums of the full 8-bit components, so that a box's mean is not limited to the 5-bit steps of
    // the cells.
    double sum[3] = {};
    int component(int axis) const { return (index >> (10 - 5 * axis)) & 31; }
};

struct Box {
    std::vector<Cell> cells;
    long population = 0;
    int axis = 0, range = 0;

    // Must run again whenever cells changes, as population, axis and range are not kept up to date
    // otherwise. A single cell gives range 0 and no cells give -1; neither can be split.
    void Measure()
    {
        population = 0;
        int low[3] = {31, 31, 31}, high[3] = {0, 0, 0};
        for (const Cell& cell : cells) {
            population += cell.count;
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], cell.component(a));
                high[a] = std::max(high[a], cell.component(a));
            }
        }
        axis = 0;
        range = -1;
        for (int a = 0; a < 3; ++a)
            if (high[a] - low[a] > range) range = high[a] - low[a], axis = a;
    }

    Rgb Mean() const
    {
        double sum[3] = {};
        for (const Cell& cell : cells)
            for (int a = 0; a < 3; ++a) sum[a] += cell.sum[a];
        auto channel = [&](int a) { return static_cast<uint8_t>(std::lround(sum[a] / static_cast<double>(population))); };
        return {channel(0), channel(1), channel(2)};
    }
};

int CellOf(const Rgb& c) { return (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3); }

}  // namespace

IndexedImage Quantize(const RgbImage& image, int colours)
{
    std::vector<Cell> histogram(32768);
    for (int i = 0; i < 32768; ++i) histogram[i].index = i;
    for (const Rgb& c : image.pixels) {
        Cell& cell = histogram[CellOf(c)];
        ++cell.count;
        cell.sum[0] += c.r;
        cell.sum[1] += c.g;
        cell.sum[2] += c.b;
    }
    std::vector<Box> boxes(1);
    for (const Cell& cell : histogram)
        if (cell.count) boxes[0].cells.push_back(cell);
    boxes[0].Measure();
    // Split the box that is most populous among those that can still be split.
    while (static_cast<int>(boxes.size()) < colours) {
        int pick = -1;
        // The score is the population times the range plus one: 100 pixels with range 3 score 400
        // and go before 150 pixels with range 1, which score 300. On a tie the earlier box wins.
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
            if (boxes[i].range > 0 && (pick < 0 || boxes[i].population * (boxes[i].range + 1) >
                                                       boxes[pick].population * (boxes[pick].range + 1)))
                pick = i;
        // Every box is down to one cell, so the palette ends up with fewer entries than asked for.
        if (pick < 0) break;
        Box& box = boxes[pick];
        int axis = box.axis;
        std::stable_sort(box.cells.begin(), box.cells.end(),
                         [axis](const Cell& a, const Cell& b) { return a.component(axis) < b.component(axis); });
        long half = 0;
        // The split stays between 1 and size - 1, so both halves get at least one cell. Counts of
        // 5, 1, 1 split after the first cell; counts of 1, 1, 8 split after the second.
        size_t split = 1;
        for (size_t i = 0; i + 1 < box.cells.size(); ++i) {
            half += box.cells[i].count;
            split = i + 1;
            if (half * 2 >= box.population) break;
        }
        Box upper;
        upper.cells.assign(box.cells.begin() + static_cast<long>(split), box.cells.end());
        box.cells.resize(split);
        box.Measure();
        upper.Measure();
        // This can move the boxes in memory, so the reference box must not be used after it.
        boxes.push_back(std::move(upper));
    }
    IndexedImage out(image.width, image.height);
    for (const Box& box : boxes) out.palette.push_back(box.Mean());

    // Palette entry for each histogram cell, -1 until it is needed. The first pixel of a cell in
    // scan order decides for all later pixels in that cell, which saves a palette search per
    // pixel.
    std::vector<int16_t> nearest(32768, -1);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        int cell = CellOf(image.pixels[i]);
        if (nearest[cell] < 0) {
            const Rgb& c = image.pixels[i];
            long best = -1;
            for (size_t p = 0; p < out.palette.size(); ++p) {
                long dr = c.r - out.palette[p].r, dg = c.g - out.palette[p].g, db = c.b - out.palette[p].b;
                // Squared distance with green weighted most and blue least.
                long distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
                if (best < 0 || distance < best) best = distance, nearest[cell] = static_cast<int16_t>(p);
            }
        }
        out.pixels[i] = static_cast<uint8_t>(nearest[cell]);
    }
    return out;
}

Rgb Mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    // y - x is an int and may be negative: from 200 to 100 with t = 0.25 gives 175.
    auto channel = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}
