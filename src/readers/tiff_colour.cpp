// The colour models the whole decoding turns into gray or RGB: extra samples (alpha laid
// over the background, others left out), CMYK, YCbCr and palette indices with alpha; and
// YCbCr's subsampled data units turned into whole pixels.
#include <algorithm>
#include <cmath>

#include "readers/tiff_decoders.h"

namespace {

uint8_t Over(int value, int alpha, int background) { return static_cast<uint8_t>((value * alpha + background * (255 - alpha) + 127) / 255); }

// Associated alpha: the colour has been multiplied by it already, the background is added.
uint8_t OverAssociated(int value, int alpha, int background)
{
    return static_cast<uint8_t>(std::min(255, value + (background * (255 - alpha) + 127) / 255));
}

// value x scale / 255, rounded.
int Scale255(int value, int scale) { return (value * scale + 127) / 255; }

uint8_t Clamp(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// TIFF's YCbCr to RGB: the codes scaled by their black and white codes, then the luma
// weights' inverse.
void YCbCrToRgb(const uint8_t* p, uint8_t* rgb, const TiffColourModel& m)
{
    const double* r = m.reference;
    const auto code = [&](int i, double range) {
        const double span = r[2 * i + 1] - r[2 * i];
        return span == 0 ? 0.0 : (p[i] - r[2 * i]) * range / span;
    };
    const double y = code(0, 255), cb = code(1, 127), cr = code(2, 127);
    const double lr = m.luma[0], lg = m.luma[1], lb = m.luma[2];
    const double red = y + cr * (2 - 2 * lr), blue = y + cb * (2 - 2 * lb);
    const double green = lg == 0 ? y : (y - lb * blue - lr * red) / lg;
    rgb[0] = Clamp(red);
    rgb[1] = Clamp(green);
    rgb[2] = Clamp(blue);
}

}  // namespace

void TiffConvertColour(const uint8_t* in, uint8_t* out, size_t pixels, const TiffColourModel& m)
{
    const int colour = m.photometric == 5 ? 4 : m.photometric == 2 || m.photometric == 6 ? 3 : 1;
    for (size_t i = 0; i < pixels; ++i, in += m.samples, out += m.shown) {
        uint8_t rgb[3];
        switch (m.photometric) {
        case 0: rgb[0] = static_cast<uint8_t>(255 - in[0]); break;   // complemented back when the row is read
        case 3: std::copy(m.palette[in[0]], m.palette[in[0]] + 3, rgb); break;
        case 5: {
            const int white = 255 - in[3];
            for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>(white - Scale255(in[c], white));
            break;
        }
        case 6: YCbCrToRgb(in, rgb, m); break;
        case 2: std::copy(in, in + 3, rgb); break;
        default: rgb[0] = in[0]; break;
        }
        if (m.composite) {
            const int alpha = in[colour];
            for (int c = 0; c < m.shown; ++c)
                rgb[c] = m.associated ? OverAssociated(rgb[c], alpha, m.background) : Over(rgb[c], alpha, m.background);
        }
        if (m.photometric == 0) rgb[0] = static_cast<uint8_t>(255 - rgb[0]);
        std::copy(rgb, rgb + m.shown, out);
    }
}

size_t TiffSubsampledBytes(int width, int rows, int across, int down)
{
    const size_t blocksAcross = static_cast<size_t>((width + across - 1) / across);
    const size_t blocksDown = static_cast<size_t>((rows + down - 1) / down);
    return blocksAcross * blocksDown * static_cast<size_t>(across * down + 2);
}

void TiffUnpackSubsampled(const uint8_t* in, size_t inSize, uint8_t* out, int width, int rows, int across, int down)
{
    const size_t unit = static_cast<size_t>(across * down + 2);
    size_t at = 0;
    for (int by = 0; by < rows; by += down)
        for (int bx = 0; bx < width; bx += across, at += unit) {
            if (at + unit > inSize) return;
            const uint8_t* block = in + at;
            for (int dy = 0; dy < down; ++dy)
                for (int dx = 0; dx < across; ++dx) {
                    const int x = bx + dx, y = by + dy;
                    if (x >= width || y >= rows) continue;
                    uint8_t* p = out + (static_cast<size_t>(y) * width + x) * 3;
                    p[0] = block[dy * across + dx];
                    p[1] = block[unit - 2];
                    p[2] = block[unit - 1];
                }
        }
}
