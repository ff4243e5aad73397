// Little-endian byte output for the encoders.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class ByteWriter {
public:
    void u8(int value) { bytes_.push_back(static_cast<uint8_t>(value)); }
    void u16(int value)
    {
        u8(value & 0xFF);
        u8((value >> 8) & 0xFF);
    }
    void u32(int64_t value)
    {
        u16(static_cast<int>(value & 0xFFFF));
        u16(static_cast<int>((value >> 16) & 0xFFFF));
    }
    void text(std::string_view s)
    {
        for (char c : s) u8(static_cast<unsigned char>(c));
    }
    void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void append(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    size_t size() const { return bytes_.size(); }
    void patch32(size_t at, int64_t value)
    {
        for (int i = 0; i < 4; ++i) bytes_.at(at + i) = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
