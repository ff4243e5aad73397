// Horizontal differencing (predictor 2): each sample after the first pixel of a row is
// stored as its difference to the same sample of the pixel on its left, modulo 2^bits.
#include "readers/tiff_decoders.h"

void TiffUndoPredictor(uint8_t* data, size_t rowBytes, int rows, int samples, int bits, bool bigEndian)
{
    if (samples <= 0) return;
    const size_t stride = static_cast<size_t>(samples);
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = data + rowBytes * static_cast<size_t>(y);
        if (bits == 8) {
            for (size_t i = stride; i < rowBytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - stride]);
            continue;
        }
        if (bits != 16) continue;
        const size_t values = rowBytes / 2;
        const int high = bigEndian ? 0 : 1, low = 1 - high;
        for (size_t i = stride; i < values; ++i) {
            uint8_t* p = row + 2 * i;
            const uint8_t* left = row + 2 * (i - stride);
            const unsigned sum = (p[high] << 8 | p[low]) + (left[high] << 8 | left[low]);
            p[high] = static_cast<uint8_t>(sum >> 8);
            p[low] = static_cast<uint8_t>(sum);
        }
    }
}
