// A 64-bit FNV-1a hash of byte strings, as 16 hex digits: for tests that keep the hashes of
// outputs that must not change by a single byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class ByteHash {
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001B3ull;
    }
    void Add(const std::string& text)
    {
        // The length first, so that the parts of a sequence cannot run into each other.
        const uint64_t length = text.size();
        Add(&length, sizeof length);
        Add(text.data(), text.size());
    }
    std::string Hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
        return text;
    }

private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

inline std::string HashOf(const std::string& bytes)
{
    ByteHash hash;
    hash.Add(bytes);
    return hash.Hex();
}
