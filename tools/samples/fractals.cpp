// Computed patterns: plasma (sums of sines) and the Mandelbrot set.
#include "samples/pictures.h"

#include <algorithm>
#include <cmath>

#include "samples/shading.h"

// Sums four sine waves into v, between -4 and 4, and turns it into a palette index; the two
// colourings differ in how they treat the ends of that range.
IndexedImage Plasma(int width, int height, PlasmaColours colours)
{
    IndexedImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = std::sin(x / (width / 10.0)) + std::sin(y / (height / 8.0)) + std::sin((x + y) / (width / 7.0)) +
                       std::sin(std::hypot(x - width * 0.62, y - height * 0.38) / (width / 16.0));
            // Rainbow scales v to 0..512 and wraps: two passes through a palette whose ends meet,
            // so no seam shows. The other colouring makes one pass from dark to light and clamps,
            // because v = 4 would give 256.
            int index = colours == PlasmaColours::Rainbow ? Mod(static_cast<int>(std::floor((v + 4) * 64)), 256)
                                                          : std::clamp(static_cast<int>((v + 4) / 8 * 256), 0, 255);
            image.at(x, y) = static_cast<uint8_t>(index);
        }
    if (colours == PlasmaColours::Rainbow) {
        for (int i = 0; i < 256; ++i) {
            double a = 2 * kPi * i / 256;
            auto wave = [](double v) { return static_cast<uint8_t>(std::lround(127.5 + 127.5 * v)); };
            image.palette.push_back({wave(std::cos(a)), wave(std::cos(a - 2 * kPi / 3)), wave(std::cos(a + 2 * kPi / 3))});
        }
    } else {
        static constexpr Stop kFire[] = {
            {0, {0, 0, 0}}, {0.3, {150, 10, 0}}, {0.55, {240, 90, 0}}, {0.8, {255, 210, 40}}, {1, {255, 255, 235}}};
        for (int i = 0; i < 256; ++i) image.palette.push_back(Gradient(kFire, i / 255.0));
    }
    return image;
}

IndexedImage Mandelbrot(int width, int height, double cx, double cy, double span)
{
    static constexpr Stop kBands[] = {{0, {0, 7, 100}},       {0.16, {32, 107, 203}}, {0.42, {237, 255, 255}},
                                      {0.64, {255, 170, 0}},  {0.86, {0, 2, 0}},      {1, {0, 7, 100}}};
    const int limit = 400;
    IndexedImage image(width, height);
    image.palette.push_back({0, 0, 0});
    // Dividing by 255 stops one entry short of the last stop, which equals the first, so the
    // colours close into a ring without a doubled entry.
    for (int i = 1; i < 256; ++i) image.palette.push_back(Gradient(kBands, (i - 1) / 255.0));
    // One step serves both axes and keeps the scale equal, so span is the extent across the width
    // only.
    const double step = span / width;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            double x0 = cx + (px - width / 2.0) * step, y0 = cy + (py - height / 2.0) * step;
            // The main cardioid and the period-2 bulb need no iterating.
            double q = (x0 - 0.25) * (x0 - 0.25) + y0 * y0;
            if (q * (q + x0 - 0.25) <= 0.25 * y0 * y0 || (x0 + 1) * (x0 + 1) + y0 * y0 <= 1.0 / 16) continue;
            double x = 0, y = 0;
            int n = 0;
            while (n < limit && x * x + y * y <= 256) {
                double t = x * x - y * y + x0;
                y = 2 * x * y + y0;
                x = t;
                ++n;
            }
            if (n == limit) continue;
            // Turns the whole count into a continuous one. Leaving just past |z| = 16 after n
            // rounds gives n + 1 - 2 = n - 1; one round later |z| is about 256, and n + 2 - 3
            // gives n - 1 again, so no edge shows between counts.
            double smooth = n + 1 - std::log2(std::log2(x * x + y * y) / 2);
            image.at(px, py) = static_cast<uint8_t>(1 + Mod(static_cast<int>(smooth * 4), 255));
        }
    return image;
}
