#include "print/print_palette.h"

#include <cmath>

void BrightenPalette(ScreenPalette& palette, int amount)
{
    for (auto& entry : palette.rgb)
        for (uint8_t& component : entry) {
            const int raised = component + amount;
            component = static_cast<uint8_t>(raised > 63 ? 63 : raised);
        }
}

uint8_t GammaCorrected(uint8_t component, float gamma)
{
    if (gamma == 0.0f) return component;
    // The 0.001 keeps the logarithm of a black component finite; it then comes out far
    // below 0 and is kept at 0.
    const double corrected = 63.0 * (1.0 + std::log10((component + 0.001) / 63.0) / gamma);
    if (corrected <= 0.0) return 0;
    if (corrected >= 63.0) return 63;
    return static_cast<uint8_t>(corrected);
}

void GammaCorrectPalette(ScreenPalette& palette, float gamma)
{
    if (gamma == 0.0f) return;
    uint8_t table[64];
    for (int v = 0; v < 64; ++v) table[v] = GammaCorrected(static_cast<uint8_t>(v), gamma);
    for (auto& entry : palette.rgb)
        for (uint8_t& component : entry) component = table[component & 63];
}

uint8_t PrintGray(const uint8_t rgb[3])
{
    const float gray = static_cast<float>(0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2]);
    const int level = static_cast<int>(gray + 0.5);
    return static_cast<uint8_t>(level > 63 ? 63 : level);
}
