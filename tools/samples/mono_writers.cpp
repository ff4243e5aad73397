// The two-colour formats of the samples: GEM IMG (solid runs, bit strings and vertical
// replication of repeated lines) and MacPaint (576 x 720, PackBits lines after a 512-byte
// header). Index 0 is black, every other index white; in both files a 1 bit is black.
#include <algorithm>
#include <stdexcept>

#include "samples/byte_writer.h"
#include "samples/encoders.h"

namespace {

// One line of bits, 1 = black, padded with white to whole bytes.
std::vector<uint8_t> PackLine(const IndexedImage& image, int y, int bytes)
{
    std::vector<uint8_t> line(static_cast<size_t>(bytes), 0);
    for (int x = 0; x < image.width && x / 8 < bytes; ++x)
        if (image.at(x, y) == 0) line[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return line;
}

void PutBe16(ByteWriter& out, int value)
{
    out.u8((value >> 8) & 0xFF);
    out.u8(value & 0xFF);
}

}  // namespace

Bytes EncodeGemImg(const IndexedImage& image)
{
    ByteWriter out;
    // Version 1, 8 header words, 1 plane, pattern length 1, pixels of 85 um square.
    for (int word : {1, 8, 1, 1, 85, 85, image.width, image.height}) PutBe16(out, word);
    const int bytes = (image.width + 7) / 8;
    for (int y = 0; y < image.height;) {
        std::vector<uint8_t> line = PackLine(image, y, bytes);
        int repeat = 1;
        while (y + repeat < image.height && repeat < 255 && PackLine(image, y + repeat, bytes) == line) ++repeat;
        if (repeat > 1) {
            out.u8(0x00);
            out.u8(0x00);
            out.u8(0xFF);
            out.u8(repeat);
        }
        for (size_t i = 0; i < line.size();) {
            size_t run = 1;
            while (i + run < line.size() && line[i + run] == line[i] && run < 127) ++run;
            if ((line[i] == 0x00 || line[i] == 0xFF) && run >= 2) {
                // A solid run: high bit set for black bytes, clear for white ones.
                out.u8((line[i] == 0xFF ? 0x80 : 0x00) | static_cast<int>(run));
                i += run;
                continue;
            }
            // A bit string up to the next solid run of two bytes or more.
            size_t end = i + 1;
            while (end < line.size() && end - i < 255 &&
                   !((line[end] == 0x00 || line[end] == 0xFF) && end + 1 < line.size() && line[end + 1] == line[end]))
                ++end;
            out.u8(0x80);
            out.u8(static_cast<int>(end - i));
            for (size_t k = i; k < end; ++k) out.u8(line[k]);
            i = end;
        }
        y += repeat;
    }
    return out.bytes();
}

Bytes EncodeMacPaint(const IndexedImage& image)
{
    constexpr int kWidth = 576, kHeight = 720, kLineBytes = kWidth / 8;
    if (image.width != kWidth || image.height != kHeight) throw std::runtime_error("MacPaint pictures are 576 x 720");
    ByteWriter out;
    // Version 2, then 38 patterns of 8 bytes and padding: 512 bytes in all.
    PutBe16(out, 0);
    PutBe16(out, 2);
    out.zeros(508);
    for (int y = 0; y < kHeight; ++y) {
        std::vector<uint8_t> line = PackLine(image, y, kLineBytes);
        for (int i = 0; i < kLineBytes;) {
            int run = 1;
            while (i + run < kLineBytes && line[static_cast<size_t>(i + run)] == line[static_cast<size_t>(i)] && run < 128) ++run;
            if (run >= 3) {
                out.u8(257 - run);   // -(run - 1)
                out.u8(line[static_cast<size_t>(i)]);
                i += run;
                continue;
            }
            int end = i + 1;
            while (end < kLineBytes && end - i < 128 &&
                   !(end + 2 < kLineBytes && line[static_cast<size_t>(end)] == line[static_cast<size_t>(end + 1)] &&
                     line[static_cast<size_t>(end)] == line[static_cast<size_t>(end + 2)]))
                ++end;
            out.u8(end - i - 1);
            for (int k = i; k < end; ++k) out.u8(line[static_cast<size_t>(k)]);
            i = end;
        }
    }
    return out.bytes();
}
