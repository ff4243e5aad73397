// Pictures as the sample generator draws them: true colour, or indexed with a palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;   // rows top to bottom

    RgbImage() = default;
    RgbImage(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // rows top to bottom, one palette index per pixel
    std::vector<Rgb> palette;      // up to 256 entries

    IndexedImage() = default;
    IndexedImage(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The colours an indexed picture shows (indices outside the palette show black).
RgbImage ToRgb(const IndexedImage& image);

// Gray picture: one byte per pixel kept as an indexed picture with the ramp 0..255.
IndexedImage ToGray(const RgbImage& image);

// A picture of at most `maxColours` distinct colours, with exactly those colours as its
// palette (in order of first appearance); empty when the picture has more.
IndexedImage ExactPalette(const RgbImage& image, int maxColours);

// Median cut to at most `colours` colours, each pixel mapped to its nearest palette entry.
IndexedImage Quantize(const RgbImage& image, int colours);

// Blends a toward b by t in 0..1.
Rgb Mix(Rgb a, Rgb b, double t);
