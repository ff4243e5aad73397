#include "platform/builtin_forms.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint64_t kC1 = 0x87C37B91114253D5ull, kC2 = 0x4CF5AD432745937Full;

constexpr uint64_t Rotate(uint64_t x, int bits) { return x << bits | x >> (64 - bits); }

constexpr uint64_t Finish(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Words are read least significant byte first on every host, so that a key made by the
// build and one made at run time agree whatever the byte order.
uint64_t Word(const uint8_t* p, size_t count)
{
    uint64_t word = 0;
    for (size_t i = count; i-- > 0;) word = word << 8 | p[i];
    return word;
}

uint64_t WholeWord(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    return Word(p, 8);
}

uint64_t Step(uint64_t h, uint64_t word)
{
    word *= kC1;
    word = Rotate(word, 31);
    word *= kC2;
    h ^= word;
    return Rotate(h, 27) * 5 + 0x52DCE729;
}

}  // namespace

uint64_t ContentHash(const void* bytes, size_t size, uint64_t seed)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint64_t h = Step(seed, size);
    size_t at = 0;
    for (; at + 8 <= size; at += 8) h = Step(h, WholeWord(p + at));
    if (at < size) h = Step(h, Word(p + at, size - at) ^ 0x80ull << 56);
    return Finish(h);
}
