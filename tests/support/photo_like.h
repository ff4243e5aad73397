// A small picture made like a photograph as far as colour reduction goes: soft round
// patches of random colours over a gradient, then grain of a few levels. The same picture
// for the same seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<uint8_t> PhotoLike(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<double> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = 40 + 150.0 * x / width;
            p[1] = 70 + 100.0 * y / height;
            p[2] = 160 - 80.0 * (x + y) / (width + height);
        }
    for (int patch = 0; patch < 24; ++patch) {
        const double cx = random() % width, cy = random() % height, radius = 6 + random() % 30;
        const double colour[3] = {double(random() % 256), double(random() % 256), double(random() % 256)};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const double d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
                const double weight = std::exp(-2 * d2);
                double* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                for (int c = 0; c < 3; ++c) p[c] += weight * (colour[c] - p[c]);
            }
    }
    std::vector<uint8_t> out(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
        const double v = rgb[i] + static_cast<int>(random() % 9) - 4;
        out[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
    }
    return out;
}
