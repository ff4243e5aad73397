// Screen rectangles saved to and restored from memory: imagesize, getimage, putimage.
//
// The buffer holds a 4-byte header, the width - 1 and the height - 1 as 16-bit little-endian
// numbers, then the rows top to bottom, one byte per pixel: the pixel value in the
// 256-colour modes, 0 or 1 in the two-colour mode (unpacked, so that one buffer layout
// serves every mode). Pixels off the screen are saved as 0 and not restored.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"

namespace {

constexpr size_t kHeaderBytes = 4;
constexpr int64_t kMaxSide = 0x10000;   // what a 16-bit "size - 1" can hold

// The rectangle's sides, corners in either order; false when the header cannot hold them.
bool Sides(int left, int top, int right, int bottom, int64_t& width, int64_t& height)
{
    width = std::max<int64_t>(left, right) - std::min<int64_t>(left, right) + 1;
    height = std::max<int64_t>(top, bottom) - std::min<int64_t>(top, bottom) + 1;
    return width <= kMaxSide && height <= kMaxSide;
}

}  // namespace

size_t BgiImageSize(int left, int top, int right, int bottom)
{
    int64_t width = 0, height = 0;
    if (!Sides(left, top, right, bottom, width, height)) {
        bgi::G().result = kGrError;
        return 0;
    }
    return kHeaderBytes + static_cast<size_t>(width) * static_cast<size_t>(height);
}

void BgiGetImage(int left, int top, int right, int bottom, void* buffer)
{
    if (!buffer || !bgi::BeginDrawing()) return;
    int64_t width = 0, height = 0;
    if (!Sides(left, top, right, bottom, width, height)) {
        bgi::G().result = kGrError;
        return;
    }
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    uint8_t* out = static_cast<uint8_t*>(buffer);
    out[0] = static_cast<uint8_t>(width - 1);
    out[1] = static_cast<uint8_t>((width - 1) >> 8);
    out[2] = static_cast<uint8_t>(height - 1);
    out[3] = static_cast<uint8_t>((height - 1) >> 8);
    out += kHeaderBytes;

    const bgi::Graph& g = bgi::G();
    int x0 = std::max(left, 0), x1 = std::min(right, g.width - 1);
    for (int64_t row = 0; row < height; ++row, out += width) {
        int64_t y = top + row;
        std::fill(out, out + width, 0);
        if (y < 0 || y >= g.height || x0 > x1) continue;
        bgi::ReadSpan(static_cast<int>(y), x0, x1 - x0 + 1, out + (x0 - static_cast<int64_t>(left)));
    }
}

void BgiPutImage(int left, int top, const void* buffer, int op)
{
    if (!buffer || !bgi::BeginDrawing()) return;
    if (op < kCopyPut || op > kNotPut) op = kCopyPut;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    int64_t width = (in[0] | in[1] << 8) + 1;
    int64_t height = (in[2] | in[3] << 8) + 1;
    in += kHeaderBytes;

    const bgi::Graph& g = bgi::G();
    int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(static_cast<int64_t>(left) + width - 1, g.width - 1);
    for (int64_t row = 0; row < height; ++row, in += width) {
        int64_t y = static_cast<int64_t>(top) + row;
        if (y < 0 || y >= g.height || x0 > x1) continue;
        bgi::WriteSpan(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1 - x0 + 1), in + (x0 - left), op);
    }
    bgi::EndDrawing();
}
