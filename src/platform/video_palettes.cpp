#include "platform/video_palettes.h"

#include <cstring>

void BuildEga64Palette(uint8_t dac[768])
{
    std::memset(dac, 0, 768);
    for (int i = 0; i < 64; ++i) {
        dac[i * 3 + 0] = static_cast<uint8_t>(42 * ((i >> 2) & 1) + 21 * ((i >> 5) & 1));
        dac[i * 3 + 1] = static_cast<uint8_t>(42 * ((i >> 1) & 1) + 21 * ((i >> 4) & 1));
        dac[i * 3 + 2] = static_cast<uint8_t>(42 * (i & 1) + 21 * ((i >> 3) & 1));
    }
}

void BuildVga256Palette(uint8_t dac[768])
{
    std::memset(dac, 0, 768);
    static constexpr uint8_t kCga[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    uint8_t ega[768];
    BuildEga64Palette(ega);
    for (int i = 0; i < 16; ++i) std::memcpy(dac + i * 3, ega + kCga[i] * 3, 3);
    static constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (int i = 0; i < 16; ++i) dac[(16 + i) * 3] = dac[(16 + i) * 3 + 1] = dac[(16 + i) * 3 + 2] = kGreys[i];
    // Nine bands of 24 hues: three brightnesses, each at three saturations. Within a band
    // the hue walks the edges of the colour cube, four steps per sixth of the circle.
    static constexpr int kHigh[3] = {63, 28, 16};
    static constexpr int kLowPercent[3] = {0, 49, 71};
    int index = 32;
    for (int brightness = 0; brightness < 3; ++brightness) {
        for (int saturation = 0; saturation < 3; ++saturation) {
            int hi = kHigh[brightness];
            int lo = hi * kLowPercent[saturation] / 100;
            for (int hue = 0; hue < 24; ++hue) {
                int sextant = hue / 4, step = hue % 4;
                int up = lo + (hi - lo) * step / 4, down = hi - (hi - lo) * step / 4;
                int r = 0, g = 0, b = 0;
                switch (sextant) {
                case 0: r = up; g = lo; b = hi; break;              // blue → magenta
                case 1: r = hi; g = lo; b = down; break;            // magenta → red
                case 2: r = hi; g = up; b = lo; break;              // red → yellow
                case 3: r = down; g = hi; b = lo; break;            // yellow → green
                case 4: r = lo; g = hi; b = up; break;              // green → cyan
                default: r = lo; g = down; b = hi; break;           // cyan → blue
                }
                dac[index * 3 + 0] = static_cast<uint8_t>(r);
                dac[index * 3 + 1] = static_cast<uint8_t>(g);
                dac[index * 3 + 2] = static_cast<uint8_t>(b);
                ++index;
            }
        }
    }
}
