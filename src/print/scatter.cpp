#include "print/scatter.h"

#include "print/printer_channel.h"

namespace {

// The quantized triples in the order of their plane masks.
constexpr uint8_t kRgbOrder[8][3] = {
    {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};
constexpr uint8_t kCmyOrder[8][3] = {
    {255, 255, 255}, {0, 255, 255}, {255, 0, 255}, {0, 0, 255}, {255, 255, 0}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0},
};

constexpr int kMiddle = 128;

uint8_t Quantized(int v) { return static_cast<uint8_t>(v > kMiddle ? 255 : 0); }

// Adds `amount` to one component, kept within 0..255.
void Spread(uint8_t* component, int amount)
{
    const int v = *component + amount;
    *component = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The error of component c of dot x, in 32nds truncated toward zero. The next row takes its
// share only on a row that has a next one, and nothing left of the dot until x passes 1
// (one left) and 2 (two left).
void SpreadError(uint8_t* current, uint8_t* next, bool nextRow, int x, int c, int count, int16_t error)
{
    const auto share = [error](int weight) { return static_cast<int16_t>(error * weight) / 32; };
    auto at = [c](uint8_t* row, int dot) { return row + dot * 3 + c; };
    if (x + 1 < count) Spread(at(current, x + 1), share(8));
    if (x + 2 < count) Spread(at(current, x + 2), share(4));
    if (!nextRow) return;
    if (x > 2) Spread(at(next, x - 2), share(2));
    if (x > 1) Spread(at(next, x - 1), share(4));
    Spread(at(next, x), share(8));
    if (x + 1 < count) Spread(at(next, x + 1), share(4));
    if (x + 2 < count) Spread(at(next, x + 2), share(2));
}

}  // namespace

void RgbRow(const uint8_t* dots, int count, const ScreenPalette& printPalette, uint8_t* rgb)
{
    for (int x = 0; x < count; ++x)
        for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = static_cast<uint8_t>(printPalette.rgb[dots[x]][c] * 4);
}

void DiffuseRow(uint8_t* current, uint8_t* next, int k, int count, int down, bool colour)
{
    const bool nextRow = k + 1 < down;
    const int components = colour ? 3 : 1;
    for (int x = 0; x < count; ++x) {
        uint8_t* dot = current + x * 3;
        for (int c = 0; c < components; ++c) {
            const int v = dot[c];
            dot[c] = Quantized(v);
            SpreadError(current, next, nextRow, x, c, count, static_cast<int16_t>(v - dot[c]));
        }
        if (!colour) dot[1] = dot[2] = 0;
    }
}

uint8_t PlaneMask(const uint8_t rgb[3], bool rgbOrder)
{
    const auto& table = rgbOrder ? kRgbOrder : kCmyOrder;
    for (uint8_t mask = 0; mask < 8; ++mask)
        if (table[mask][0] == rgb[0] && table[mask][1] == rgb[1] && table[mask][2] == rgb[2]) return mask;
    return 7;
}

void ScatterPlaneBits(const uint8_t* rgb, int count, bool colour, bool rgbOrder, uint8_t* const planes[3])
{
    for (int x = 0; x < count; ++x) {
        // The black-and-white style always reads its dots in CMY order: black is bit 0.
        const uint8_t mask = PlaneMask(rgb + x * 3, colour ? rgbOrder : false);
        if (!colour) {
            SetRasterBit(planes[0], x, (mask & 1) != 0);
            continue;
        }
        for (int k = 0; k < 3; ++k) SetRasterBit(planes[k], x, (mask >> k & 1) != 0);
    }
}
