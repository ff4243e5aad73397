// Hand-made GIF image-data streams for the decoder tests: codes packed least significant
// bit first into sub-blocks, and a plain dictionary encoder that tracks the code width the
// way a decoder must see it.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// Packs codes of given widths into bytes, then into sub-blocks of at most `blockSize`
// bytes followed by the terminator.
class CodePacker {
public:
    void Put(int code, int width)
    {
        bits_ |= static_cast<uint64_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out = bytes_;
        if (count_ > 0) out.push_back(static_cast<uint8_t>(bits_ & 0xFF));
        return out;
    }
    std::vector<uint8_t> SubBlocks(size_t blockSize = 255, bool terminator = true) const
    {
        std::vector<uint8_t> data = Bytes();
        std::vector<uint8_t> out;
        for (size_t at = 0; at < data.size(); at += blockSize) {
            size_t n = std::min(blockSize, data.size() - at);
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        }
        if (terminator) out.push_back(0);
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
    int count_ = 0;
};

// What to do when the 4096-entry table is full.
enum class WhenFull { Clear, Defer };

// A dictionary LZW encoder as GIF writers use it. `deferCodes`: with WhenFull::Defer, how
// many codes are written with the full table before a clear code.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& pixels, int rootBits,
                                      WhenFull whenFull = WhenFull::Clear, int deferCodes = 300,
                                      size_t blockSize = 255)
{
    const int clear = 1 << rootBits, end = clear + 1;
    CodePacker packer;
    std::map<std::pair<int, int>, int> table;
    int encoderNext = 0, decoderNext = 0, width = 0;
    bool first = true;
    auto reset = [&] {
        table.clear();
        encoderNext = decoderNext = clear + 2;
        width = rootBits + 1;
        first = true;
    };
    // Emits a code with the width the decoder reads it with, then follows the decoder's
    // table growth (it adds an entry for every code but the first after a clear).
    auto emit = [&](int code) {
        packer.Put(code, width);
        if (!first && decoderNext < 4096) {
            ++decoderNext;
            if (decoderNext == (1 << width) && width < 12) ++width;
        }
        first = false;
    };
    reset();
    packer.Put(clear, width);
    int deferred = 0;
    if (!pixels.empty()) {
        int prefix = pixels[0];
        for (size_t i = 1; i < pixels.size(); ++i) {
            int p = pixels[i];
            auto found = table.find({prefix, p});
            if (found != table.end()) {
                prefix = found->second;
                continue;
            }
            emit(prefix);
            if (encoderNext < 4096) {
                table[{prefix, p}] = encoderNext++;
            } else if (whenFull == WhenFull::Clear || ++deferred >= deferCodes) {
                packer.Put(clear, width);
                reset();
                deferred = 0;
            }
            prefix = p;
        }
        emit(prefix);
    }
    packer.Put(end, width);
    return packer.SubBlocks(blockSize);
}
