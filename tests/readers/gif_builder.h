// GIF files made by the tests, byte by byte: the screen descriptor, colour tables, graphic
// control, comment, unknown and plain-text extensions, and images encoded with the test
// encoder (interlaced ones in pass order).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "readers/lzw_streams.h"

using Rgb = std::array<uint8_t, 3>;

// `count` colours with 8-bit components chosen so that their 6-bit forms all differ.
inline std::vector<Rgb> DistinctColours(int count, int seed = 0)
{
    std::vector<Rgb> colours;
    for (int i = 0; i < count; ++i) {
        // `seed` shifts the sequence by 37 places, so two tables in one file can hold different
        // colours.
        int k = i + seed * 37;
        // Red repeats after 64 colours, and green then tells them apart: k = 1 gives (4, 32, 248),
        // k = 65 gives (4, 96, 248). The mask FCh clears the two low bits, so reducing a component
        // to 6 bits loses nothing.
        colours.push_back({static_cast<uint8_t>((k * 4) & 0xFC), static_cast<uint8_t>(((k / 64) * 64 + 32 + seed * 8) & 0xFC),
                           static_cast<uint8_t>((255 - k * 4) & 0xFC)});
    }
    return colours;
}

struct GifImage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> pixels;     // row order, width x height
    std::vector<Rgb> localTable;     // empty: none
    bool interlaced = false;
    int codeSize = 0;                // 0: from the table size
};

// Appends each part to one byte list at once, so the order of calls is the order in the file: a
// Control must come before the Image it applies to. Values are not checked, which lets a test
// write broken files on purpose. The methods return the builder so that calls can be chained.
class GifBuilder {
public:
    GifBuilder(int width, int height, const std::vector<Rgb>& global, int background = 0,
               const char* version = "GIF89a")
    {
        Append(std::string(version));
        Word(width);
        Word(height);
        // The top bit announces a global table and the low three bits hold its size code: 5
        // colours give 82h, a table of 8 entries.
        bytes_.push_back(static_cast<uint8_t>(global.empty() ? 0 : 0x80 | SizeCode(global.size())));
        bytes_.push_back(static_cast<uint8_t>(background));
        bytes_.push_back(0);
        Table(global);
        // Kept for Image, which derives its code size from this table when it has no local one.
        globalSize_ = global.size();
    }

    GifBuilder& Control(int disposal, bool transparent = false, int index = 0, bool wait = false, int delay = 0)
    {
        bytes_.insert(bytes_.end(), {0x21, 0xF9, 4});
        // Disposal sits in bits 2 to 4, the wait for the user in bit 1, transparency in bit 0:
        // disposal 2 with transparency gives 09h.
        bytes_.push_back(static_cast<uint8_t>((disposal & 7) << 2 | (wait ? 2 : 0) | (transparent ? 1 : 0)));
        Word(delay);
        bytes_.push_back(static_cast<uint8_t>(index));
        bytes_.push_back(0);
        return *this;
    }

    GifBuilder& Comment(const std::string& text, size_t blockSize = 255)
    {
        bytes_.insert(bytes_.end(), {0x21, 0xFE});
        SubBlocks(std::vector<uint8_t>(text.begin(), text.end()), blockSize);
        return *this;
    }

    // An extension of an unlisted label with the given sub-blocks.
    GifBuilder& Extension(uint8_t label, const std::vector<std::vector<uint8_t>>& blocks)
    {
        bytes_.insert(bytes_.end(), {0x21, label});
        // Blocks go out exactly as given. An empty one writes a zero length, which a reader takes
        // for the end of the extension; one over 255 bytes does not fit its length byte.
        for (const auto& block : blocks) {
            bytes_.push_back(static_cast<uint8_t>(block.size()));
            bytes_.insert(bytes_.end(), block.begin(), block.end());
        }
        bytes_.push_back(0);
        return *this;
    }

    GifBuilder& PlainText(int left, int top, int width, int height, int cellWidth, int cellHeight, int foreground,
                          int background, const std::string& text)
    {
        // 12 is the length of the fixed block: four words and four single bytes. The text follows
        // in sub-blocks of its own.
        bytes_.insert(bytes_.end(), {0x21, 0x01, 12});
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        bytes_.insert(bytes_.end(), {static_cast<uint8_t>(cellWidth), static_cast<uint8_t>(cellHeight),
                                     static_cast<uint8_t>(foreground), static_cast<uint8_t>(background)});
        SubBlocks(std::vector<uint8_t>(text.begin(), text.end()), 255);
        return *this;
    }

    GifBuilder& Image(const GifImage& image)
    {
        bytes_.push_back(0x2C);
        Word(image.left);
        Word(image.top);
        Word(image.width);
        Word(image.height);
        uint8_t flags = image.interlaced ? 0x40 : 0;
        if (!image.localTable.empty()) flags |= static_cast<uint8_t>(0x80 | SizeCode(image.localTable.size()));
        bytes_.push_back(flags);
        Table(image.localTable);
        size_t entries = image.localTable.empty() ? globalSize_ : image.localTable.size();
        // Bits per pixel for the table in use, but at least 2, the smallest GIF allows: 2 colours
        // give 2, 5 give 3, 256 give 8. A non-zero `codeSize` is written as it is, so a test can
        // choose an invalid one.
        int codeSize = image.codeSize ? image.codeSize : std::max(2, SizeCode(entries) + 1);
        bytes_.push_back(static_cast<uint8_t>(codeSize));
        std::vector<uint8_t> data = LzwEncode(FileOrder(image), codeSize);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        return *this;
    }

    GifBuilder& Raw(const std::vector<uint8_t>& raw)
    {
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        return *this;
    }

    // Leaves the builder unchanged, so it may be called again; without the trailer the file lacks
    // its closing 3Bh.
    std::string Bytes(bool trailer = true) const
    {
        std::string out(bytes_.begin(), bytes_.end());
        if (trailer) out.push_back(0x3B);
        return out;
    }

    // Row order to the order the file stores the rows in.
    static std::vector<uint8_t> FileOrder(const GifImage& image)
    {
        if (!image.interlaced) return image.pixels;
        std::vector<uint8_t> out;
        // First row and row distance of the four passes. With 10 rows the file holds 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9.
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < image.height; row += step[pass])
                out.insert(out.end(), image.pixels.begin() + row * image.width,
                           image.pixels.begin() + (row + 1) * image.width);
        return out;
    }

private:
    // Finds the smallest code whose 2 << code entries hold the table: up to 2 colours give 0, 3
    // give 1, 256 give 7. Larger tables would need more than the three bits available in the
    // flags.
    static int SizeCode(size_t entries)
    {
        int code = 0;
        while ((2u << code) < entries) ++code;
        return code;
    }
    void Table(const std::vector<Rgb>& table)
    {
        if (table.empty()) return;
        // The file can only state powers of two, so the table is filled up with black: 5 colours
        // are written as 8 entries, 24 bytes.
        size_t entries = 2u << SizeCode(table.size());
        for (size_t i = 0; i < entries; ++i) {
            Rgb c = i < table.size() ? table[i] : Rgb{0, 0, 0};
            bytes_.insert(bytes_.end(), c.begin(), c.end());
        }
    }
    // GIF words have the low byte first: 300 becomes 2Ch 01h.
    void Word(int value)
    {
        bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    void Append(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
    // `blockSize` must be 1 to 255: the length is one byte, and with 0 the loop would not advance.
    // 600 bytes at 255 are split into 255, 255 and 90.
    void SubBlocks(const std::vector<uint8_t>& data, size_t blockSize)
    {
        for (size_t at = 0; at < data.size(); at += blockSize) {
            size_t n = std::min(blockSize, data.size() - at);
            bytes_.push_back(static_cast<uint8_t>(n));
            bytes_.insert(bytes_.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        }
        // The zero length ends the chain, and is written for empty data too.
        bytes_.push_back(0);
    }

    std::vector<uint8_t> bytes_;
    size_t globalSize_ = 0;
};
