/*
 * Writes a whole GIF file: header, colour tables, an optional comment, then the frames with their
 * compressed pixels. EncodeGif puts the rows in stored order, has LzwCompress turn them into codes
 * and cuts the result into blocks. LzwCompress keeps the string table, while DecoderWidth tells
 * how wide the next code must be and BitPacker joins the codes into bytes. The width tracker has
 * to see the codes in the order they are packed, or a decoder would lose its place.
 */
#include <algorithm>
#include <stdexcept>

#include "samples/byte_writer.h"
#include "samples/encoders.h"

namespace {

constexpr int kMaxCodes = 4096;

// Codes packed least significant bit first, as GIF wants them.
class BitPacker {
public:
    void put(int code, int width)
    {
        // At most 7 bits are left from the last call and a code has up to 12, so 32 bits are
        // ample. code must fit in width, or its upper bits would spoil the next code.
        accumulator_ |= static_cast<uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
            accumulator_ >>= 8;
            bits_ -= 8;
        }
    }
    Bytes finish()
    {
        if (bits_ > 0) out_.push_back(static_cast<uint8_t>(accumulator_ & 0xFF));
        accumulator_ = 0;
        bits_ = 0;
        return std::move(out_);
    }

private:
    Bytes out_;
    uint32_t accumulator_ = 0;
    int bits_ = 0;
};

// The code width a decoder uses for the next code. The decoder learns each table entry one
// code later than the encoder makes it, so its width is followed here step by step rather
// than derived from the encoder's own table.
class DecoderWidth {
public:
    DecoderWidth(int minimumCodeSize) : initialWidth_(minimumCodeSize + 1), firstFree_((1 << minimumCodeSize) + 2) { reset(); }
    int width() const { return width_; }
    void reset()
    {
        width_ = initialWidth_;
        next_ = firstFree_;
        first_ = true;
    }
    // After the decoder has read a data code (not clear, not end).
    void dataCode()
    {
        // The first code after a clear has no predecessor to extend, so it makes no entry. With
        // minimum code size 2 the free codes start at 6: three data codes bring next_ to 8, and
        // the fourth is read with 4 bits.
        if (!first_ && next_ < kMaxCodes) ++next_;
        first_ = false;
        if (next_ == (1 << width_) && width_ < 12) ++width_;
    }

private:
    int initialWidth_, firstFree_;
    int width_ = 0, next_ = 0;
    bool first_ = true;
};

int TableBits(size_t entries)
{
    int bits = 1;
    while ((size_t{1} << bits) < entries) ++bits;
    return bits;
}

void WriteColourTable(ByteWriter& out, const std::vector<Rgb>& palette, int bits)
{
    // GIF tables hold a power of two entries, so the rest is padded: 5 colours need 3 bits and
    // thus 8 entries.
    for (int i = 0; i < (1 << bits); ++i) {
        Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{};
        out.u8(c.r);
        out.u8(c.g);
        out.u8(c.b);
    }
}

void WriteSubBlocks(ByteWriter& out, const Bytes& data)
{
    // 600 bytes become blocks of 255, 255 and 90; the zero length after them marks the end.
    for (size_t at = 0; at < data.size(); at += 255) {
        size_t count = std::min<size_t>(255, data.size() - at);
        out.u8(static_cast<int>(count));
        out.bytes().insert(out.bytes().end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + count));
    }
    out.u8(0);
}

// Rows in the order an interlaced image stores them: every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<uint8_t> StoredRows(const IndexedImage& image, bool interlaced)
{
    if (!interlaced) return image.pixels;
    std::vector<uint8_t> out;
    out.reserve(image.pixels.size());
    // An image of 10 rows is stored as 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < image.height; y += steps[pass])
            out.insert(out.end(), image.pixels.begin() + static_cast<long>(y) * image.width,
                       image.pixels.begin() + static_cast<long>(y + 1) * image.width);
    return out;
}

}  // namespace

Bytes LzwCompress(const std::vector<uint8_t>& pixels, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize, end = clear + 1;
    // child[prefix * 256 + byte]: the code of the string prefix + byte, or 0 for none
    // (0 is never a string code: it is a root, and roots are never children).
    std::vector<uint16_t> child(static_cast<size_t>(kMaxCodes) * 256, 0);
    int next = end + 1;
    BitPacker bits;
    DecoderWidth decoder(minimumCodeSize);
    auto emit = [&](int code) {
        bits.put(code, decoder.width());
        if (code == clear) decoder.reset();
        else if (code != end) decoder.dataCode();
    };
    auto restart = [&]() {
        // The clear code goes out first, still at the old width, because the decoder resets its
        // width only after reading it.
        emit(clear);
        std::fill(child.begin(), child.end(), 0);
        next = end + 1;
    };
    restart();
    if (pixels.empty()) {
        emit(end);
        return bits.finish();
    }
    int string = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        int byte = pixels[i];
        if (byte >= clear) throw std::runtime_error("pixel value beyond the code size");
        uint16_t& slot = child[static_cast<size_t>(string) * 256 + byte];
        if (slot) {
            string = slot;
            continue;
        }
        // No entry continues the string with this byte: send the string, enter the longer one and
        // start again from the byte. With code size 2, pixels 1 1 1 1 give clear 4, then 1, 6, 1
        // and end 5.
        emit(string);
        slot = static_cast<uint16_t>(next++);
        // 4095 is the largest code that fits in 12 bits, so the table starts afresh once it is
        // given out.
        if (next == kMaxCodes) restart();
        string = byte;
    }
    emit(string);
    emit(end);
    return bits.finish();
}

Bytes EncodeGif(const GifPicture& picture)
{
    ByteWriter out;
    out.text(picture.version89a ? "GIF89a" : "GIF87a");
    out.u16(picture.width);
    out.u16(picture.height);
    int globalBits = picture.globalPalette.empty() ? 0 : TableBits(picture.globalPalette.size());
    out.u8(picture.globalPalette.empty() ? 0 : 0x80 | 7 << 4 | (globalBits - 1));
    out.u8(picture.background);
    out.u8(0);
    if (globalBits) WriteColourTable(out, picture.globalPalette, globalBits);

    if (picture.version89a && !picture.comment.empty()) {
        out.u8(0x21);
        out.u8(0xFE);
        WriteSubBlocks(out, Bytes(picture.comment.begin(), picture.comment.end()));
    }
    for (const GifFrame& frame : picture.frames) {
        const IndexedImage& image = frame.image;
        // The control block applies to the image after it, so it has to come first. Index 0 can be
        // the transparent one, hence the test for >= 0.
        if (picture.version89a && (frame.delay || frame.transparent >= 0 || frame.disposal)) {
            out.u8(0x21);
            out.u8(0xF9);
            out.u8(4);
            out.u8(frame.disposal << 2 | (frame.transparent >= 0 ? 1 : 0));
            out.u16(frame.delay);
            out.u8(frame.transparent >= 0 ? frame.transparent : 0);
            out.u8(0);
        }
        int tableBits = frame.localTable ? TableBits(image.palette.size()) : globalBits;
        if (tableBits == 0) throw std::runtime_error("a GIF image without a colour table");
        for (uint8_t index : image.pixels)
            if (index >= (1 << tableBits)) throw std::runtime_error("a GIF pixel beyond its colour table");
        out.u8(0x2C);
        out.u16(frame.left);
        out.u16(frame.top);
        out.u16(image.width);
        out.u16(image.height);
        out.u8((frame.localTable ? 0x80 | (tableBits - 1) : 0) | (frame.interlaced ? 0x40 : 0));
        if (frame.localTable) WriteColourTable(out, image.palette, tableBits);
        // GIF allows no code size below 2, even for two colours.
        int codeSize = tableBits < 2 ? 2 : tableBits;
        out.u8(codeSize);
        WriteSubBlocks(out, LzwCompress(StoredRows(image, frame.interlaced), codeSize));
    }
    out.u8(0x3B);
    return std::move(out.bytes());
}
