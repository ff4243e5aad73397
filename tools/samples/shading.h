// Colour arithmetic shared by the drawn pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "samples/image.h"

constexpr double kPi = 3.14159265358979323846;

struct Stop {
    double at;
    Rgb colour;
};

// The colour at t along a gradient of stops in increasing order.
template <size_t N>
Rgb Gradient(const Stop (&stops)[N], double t)
{
    if (t <= stops[0].at) return stops[0].colour;
    for (size_t i = 1; i < N; ++i)
        if (t <= stops[i].at) return Mix(stops[i - 1].colour, stops[i].colour, (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops[N - 1].colour;
}

inline Rgb Scale(Rgb c, double f)
{
    auto channel = [f](uint8_t v) { return static_cast<uint8_t>(std::clamp(std::lround(v * f), 0L, 255L)); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

inline Rgb Add(Rgb c, Rgb light, double amount)
{
    auto channel = [amount](uint8_t v, uint8_t w) { return static_cast<uint8_t>(std::clamp(std::lround(v + w * amount), 0L, 255L)); };
    return {channel(c.r, light.r), channel(c.g, light.g), channel(c.b, light.b)};
}

inline double SmoothStep(double low, double high, double x)
{
    double t = std::clamp((x - low) / (high - low), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A fully saturated hue (0..1 round the colour circle) at the given value.
inline Rgb Hue(double hue, double saturation = 1.0, double value = 1.0)
{
    hue = (hue - std::floor(hue)) * 6;
    int sector = static_cast<int>(hue) % 6;
    double f = hue - std::floor(hue);
    double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = value, g = t, b = p; break;
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    default: r = value, g = p, b = q; break;
    }
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {byte(r), byte(g), byte(b)};
}

template <typename Image, typename Value>
auto Plotter(Image& image, Value value)
{
    return [&image, value](int x, int y) {
        if (image.inside(x, y)) image.at(x, y) = value;
    };
}

inline int Mod(int a, int n) { return ((a % n) + n) % n; }

// A rainbow of `entries` colours round the colour circle, so that it runs on without a seam.
inline std::vector<Rgb> CyclicRainbow(int entries, double saturation)
{
    std::vector<Rgb> out;
    for (int i = 0; i < entries; ++i) out.push_back(Hue(static_cast<double>(i) / entries, saturation));
    return out;
}
