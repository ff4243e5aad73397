// The TIFF orientation: where the file's row 0 and column 0 lie on the picture. 1 top and
// left, 2 top and right, 3 bottom and right, 4 bottom and left; 5-8 swap rows and columns:
// 5 row 0 on the left, column 0 at the top, 6 right and top, 7 right and bottom, 8 left
// and bottom.
#include <cstring>

#include "readers/tiff_decoders.h"

void TiffOrient(const uint8_t* in, uint8_t* out, int width, int height, int pixelBytes, int orientation)
{
    const bool swapped = orientation >= 5 && orientation <= 8;
    const size_t outWidth = static_cast<size_t>(swapped ? height : width);
    const size_t bytes = static_cast<size_t>(pixelBytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int X = x, Y = y;
            switch (orientation) {
            case 2: X = width - 1 - x; break;
            case 3: X = width - 1 - x; Y = height - 1 - y; break;
            case 4: Y = height - 1 - y; break;
            case 5: X = y; Y = x; break;
            case 6: X = height - 1 - y; Y = x; break;
            case 7: X = height - 1 - y; Y = width - 1 - x; break;
            case 8: X = y; Y = width - 1 - x; break;
            default: break;
            }
            std::memcpy(out + (static_cast<size_t>(Y) * outWidth + static_cast<size_t>(X)) * bytes,
                        in + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * bytes, bytes);
        }
}
