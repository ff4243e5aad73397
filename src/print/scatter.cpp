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

// The error a component of value v leaves when it is rounded (255 above 128, else 0).
constexpr int ErrorOf(int v) { return v > kMiddle ? v - 255 : v; }

// The shares of that error the row's next two dots take: 8/32 and 4/32, truncated toward
// zero, looked up on the walk that cannot be done for many dots at once.
struct RowShares {
    int8_t nextDot[256];
    int8_t dotAfter[256];
    constexpr RowShares() : nextDot(), dotAfter()
    {
        for (int v = 0; v < 256; ++v) {
            nextDot[v] = static_cast<int8_t>(ErrorOf(v) * 8 / 32);
            dotAfter[v] = static_cast<int8_t>(ErrorOf(v) * 4 / 32);
        }
    }
};
constexpr RowShares kRowShares;

// Adds `amount` to a component, kept within 0..255: every share is limited on its own.
inline int Spread(int component, int amount)
{
    const int v = component + amount;
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// The rule, dot by dot: each component is rounded, and its error goes 8/32 and 4/32 to the
// next two dots of the row, and 2, 4, 8, 4 and 2 /32 to the next row's dots x - 2 .. x + 2
// (nothing left of the dot until x passes 1 and 2, nothing past the row's end), each share
// added and limited on its own, in the order of the dots. Only the row's own shares feed
// the rounding of later dots, so the work is done in three walks that give the same bytes:
// the first settles each dot's value (after the shares of the two dots before it) and
// leaves it in place unrounded; the second adds every dot's shares to the next row, where
// each dot takes them in the same order as dot by dot; the third rounds the row.

// The first walk, the components of the row side by side (they never share an error, and
// walking them together lets their steps overlap): the dot and the two after it are held
// with the shares they have had so far.
template <bool Checked>
inline void SettleStep(uint8_t* component, int held[3], int x, int count)
{
    const int v = held[0];
    component[x * 3] = static_cast<uint8_t>(v);
    held[0] = Spread(held[1], kRowShares.nextDot[v]);
    held[1] = Spread(held[2], kRowShares.dotAfter[v]);
    held[2] = !Checked || x + 3 < count ? component[(x + 3) * 3] : 0;
}

template <int Components>
void SettleRow(uint8_t* current, int count)
{
    int held[Components][3];
    for (int c = 0; c < Components; ++c)
        for (int i = 0; i < 3; ++i) held[c][i] = i < count ? current[i * 3 + c] : 0;
    int x = 0;
    for (; x < count - 3; ++x)
        for (int c = 0; c < Components; ++c) SettleStep<false>(current + c, held[c], x, count);
    // Shares past the row's end fall on held values that are never stored.
    for (; x < count; ++x)
        for (int c = 0; c < Components; ++c) SettleStep<true>(current + c, held[c], x, count);
}

// The second walk, over the bytes i = 3 x + c of the row's settled values (every byte for
// colour rows, `Step` 3 for the first component alone): dot x of the next row takes 2/32
// of dot x - 2 (x >= 2), 4/32 of dot x - 1 (x >= 1), 8/32 of dot x, and 4/32 and 2/32 of
// dots x + 1 and x + 2 (x >= 1), those on the row. No byte here depends on another, so
// the bytes between the edges take the plain loop, many at a time.
template <bool Checked>
inline uint8_t Received(const uint8_t* v, int next, int i, int end)
{
    int n = next;
    if (!Checked || i >= 6) n = Spread(n, ErrorOf(v[i - 6]) / 16);
    if (!Checked || i >= 3) n = Spread(n, ErrorOf(v[i - 3]) / 8);
    n = Spread(n, ErrorOf(v[i]) / 4);
    if (!Checked || (i >= 3 && i + 3 < end)) n = Spread(n, ErrorOf(v[i + 3]) / 8);
    if (!Checked || (i >= 3 && i + 6 < end)) n = Spread(n, ErrorOf(v[i + 6]) / 16);
    return static_cast<uint8_t>(n);
}

template <int Step>
void PassDown(const uint8_t* current, uint8_t* next, int count)
{
    const int end = count * 3;
    const int plainEnd = end - 6;
    int i = 0;
    for (; i < end && (i < 6 || i >= plainEnd); i += Step) next[i] = Received<true>(current, next[i], i, end);
    for (; i < plainEnd; i += Step) next[i] = Received<false>(current, next[i], i, end);
    for (; i < end; i += Step) next[i] = Received<true>(current, next[i], i, end);
}

template <int Step>
void RoundSettled(uint8_t* current, int count)
{
    const int end = count * 3;
    for (int i = 0; i < end; i += Step) current[i] = static_cast<uint8_t>(current[i] > kMiddle ? 255 : 0);
}

// The mask of one dot: bit k set where component k is 255 (RGB order) or 0 (CMY order);
// 7 for a triple with any other component, which is in neither table.
inline uint8_t DotMask(const uint8_t* dot, bool rgbOrder)
{
    const uint8_t r = dot[0], g = dot[1], b = dot[2];
    const bool quantized = static_cast<uint8_t>(r + 1) < 2 && static_cast<uint8_t>(g + 1) < 2 &&
                           static_cast<uint8_t>(b + 1) < 2;
    const auto full = static_cast<uint8_t>((r == 255) | (g == 255) << 1 | (b == 255) << 2);
    const auto mask = static_cast<uint8_t>(rgbOrder ? full : (~full & 7));
    return quantized ? mask : 7;
}

}  // namespace

void RgbRow(const uint8_t* dots, int count, const ScreenPalette& printPalette, uint8_t* rgb)
{
    for (int x = 0; x < count; ++x)
        for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = static_cast<uint8_t>(printPalette.rgb[dots[x]][c] * 4);
}

void DiffuseRow(uint8_t* current, uint8_t* next, int k, int count, int down, bool colour)
{
    if (count <= 0) return;
    const bool nextRow = k + 1 < down;
    if (colour) {
        SettleRow<3>(current, count);
        if (nextRow) PassDown<1>(current, next, count);
        RoundSettled<1>(current, count);
        return;
    }
    SettleRow<1>(current, count);
    if (nextRow) PassDown<3>(current, next, count);
    RoundSettled<3>(current, count);
    for (int x = 0; x < count; ++x) current[x * 3 + 1] = current[x * 3 + 2] = 0;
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
    // The black-and-white style always reads its dots in CMY order: black is bit 0.
    const bool rgbMasks = colour && rgbOrder;
    const int planeCount = colour ? 3 : 1;
    // Eight dots make a byte of each plane, the leftmost in bit 7; a last byte that is not
    // full keeps its bits past the last dot.
    for (int x = 0; x < count; x += 8) {
        const int n = count - x < 8 ? count - x : 8;
        unsigned bits[3] = {};
        for (int i = 0; i < n; ++i) {
            const unsigned mask = DotMask(rgb + (x + i) * 3, rgbMasks);
            for (int k = 0; k < 3; ++k) bits[k] |= ((mask >> k) & 1u) << (7 - i);
        }
        const auto keep = static_cast<uint8_t>(0xFF >> n);
        for (int k = 0; k < planeCount; ++k) {
            uint8_t& byte = planes[k][x >> 3];
            byte = static_cast<uint8_t>((byte & keep) | (bits[k] & ~keep));
        }
    }
}
