// Video memory as the graphics driver reaches it: mode 13h and the two-colour mode
// linearly at A000h, the VESA modes through the banked window(s), moved only when a
// piece of work crosses into another bank.
#include <algorithm>
#include <cstring>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"
#include "platform/video.h"

namespace bgi {
namespace {

void MoveWindow(uint8_t window, uint32_t position)
{
    Graph& g = G();
    if (g.windowPosition[window] == position) return;
    VesaSetWindow(window, static_cast<uint16_t>(position));
    g.windowPosition[window] = static_cast<uint16_t>(position);
}

// Maps video memory from linear `address` for writing and/or reading (either pointer may
// be null if not wanted). Returns how many of `count` bytes the mapping covers: up to the
// end of the window that holds `address`.
uint32_t MapPiece(uint32_t address, uint32_t count, uint8_t** write, const uint8_t** read)
{
    Graph& g = G();
    if (g.surface != Surface::banked) {
        if (address >= 0x10000) return 0;
        if (write) *write = VideoWriteWindow(g.writeSegment) + address;
        if (read) *read = VideoReadWindow(g.readSegment) + address;
        return std::min(count, 0x10000 - address);
    }
    // The bank is the window-sized piece of memory holding the address; the window moves
    // in granularity steps, so it is placed on the bank's start.
    uint32_t bank = address / g.windowBytes;
    uint32_t position = bank * g.windowBytes / g.granularityBytes;
    uint32_t offset = address - position * g.granularityBytes;
    if (offset >= g.windowBytes) {
        // A window size that is no multiple of the granularity: place it on the address.
        position = address / g.granularityBytes;
        offset = address - position * g.granularityBytes;
    }
    if (write) {
        MoveWindow(g.writeWindow, position);
        *write = VideoWriteWindow(g.writeSegment) + offset;
    }
    if (read) {
        MoveWindow(g.readWindow, position);
        *read = VideoReadWindow(g.readSegment) + offset;
    }
    return std::min(count, g.windowBytes - offset);
}

uint32_t Address(int x, int y)
{
    return static_cast<uint32_t>(y) * static_cast<uint32_t>(G().bytesPerLine) + static_cast<uint32_t>(x);
}

bool OnScreen(int x, int y)
{
    const Graph& g = G();
    return x >= 0 && y >= 0 && x < g.width && y < g.height;
}

// The two-colour frame fits in one 64 KB window: a row is reached through one mapping.
struct MonoRow {
    uint8_t* write = nullptr;
    const uint8_t* read = nullptr;
    bool valid = false;
};

MonoRow MapMonoRow(int y)
{
    MonoRow row;
    const Graph& g = G();
    uint32_t start = static_cast<uint32_t>(y) * g.bytesPerLine;
    row.valid = MapPiece(start, g.bytesPerLine, &row.write, &row.read) == static_cast<uint32_t>(g.bytesPerLine);
    return row;
}

void MonoPut(MonoRow& row, int x, uint8_t source, int op)
{
    uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    size_t at = static_cast<size_t>(x) >> 3;
    uint8_t old = row.read[at];
    uint8_t bit = Combine((old & mask) ? 1 : 0, source != 0 ? 1 : 0, op) & 1;
    row.write[at] = static_cast<uint8_t>(bit ? (old | mask) : (old & ~mask));
}

// A span of one value, eight pixels a byte. With the source fixed, each operation turns
// a screen bit into a constant, itself or its inverse; `ones` and `zeros` say what a set
// and a clear screen bit become, for the bits under the span's mask of each byte.
void FillMonoSpan(MonoRow& row, int x0, int x1, uint8_t value, int op)
{
    uint8_t source = value != 0 ? 1 : 0;
    uint8_t ones = (Combine(1, source, op) & 1) ? 0xFF : 0x00;
    uint8_t zeros = (Combine(0, source, op) & 1) ? 0xFF : 0x00;
    auto put = [&](size_t at, uint8_t mask) {
        uint8_t old = row.read[at];
        uint8_t changed = static_cast<uint8_t>((old & ones) | (~old & zeros));
        row.write[at] = static_cast<uint8_t>((old & ~mask) | (changed & mask));
    };
    size_t first = static_cast<size_t>(x0) >> 3, last = static_cast<size_t>(x1) >> 3;
    uint8_t firstMask = static_cast<uint8_t>(0xFF >> (x0 & 7));
    uint8_t lastMask = static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
    if (first == last) {
        put(first, static_cast<uint8_t>(firstMask & lastMask));
        return;
    }
    put(first, firstMask);
    put(last, lastMask);
    // Whole bytes between: a constant result is a fill (a clear of the screen is one per row).
    if (ones == zeros) std::memset(row.write + first + 1, ones, last - first - 1);
    else for (size_t at = first + 1; at < last; ++at) put(at, 0xFF);
}

}  // namespace

uint8_t Combine(uint8_t screen, uint8_t source, int op)
{
    switch (op) {
    case kXorPut: return screen ^ source;
    case kOrPut: return screen | source;
    case kAndPut: return screen & source;
    case kNotPut: return static_cast<uint8_t>(~source);
    default: return source;
    }
}

void WritePixel(int x, int y, uint8_t value, int op)
{
    if (!OnScreen(x, y)) return;
    if (G().surface == Surface::mono) {
        MonoRow row = MapMonoRow(y);
        if (row.valid) MonoPut(row, x, value, op);
        return;
    }
    uint8_t* write = nullptr;
    const uint8_t* read = nullptr;
    if (op == kCopyPut) {
        if (MapPiece(Address(x, y), 1, &write, nullptr) == 1) *write = value;
    } else if (MapPiece(Address(x, y), 1, &write, &read) == 1) {
        *write = Combine(*read, value, op);
    }
}

uint8_t ReadPixel(int x, int y)
{
    if (!OnScreen(x, y)) return 0;
    const uint8_t* read = nullptr;
    if (G().surface == Surface::mono) {
        uint32_t address = static_cast<uint32_t>(y) * G().bytesPerLine + (x >> 3);
        if (MapPiece(address, 1, nullptr, &read) != 1) return 0;
        return (*read >> (7 - (x & 7))) & 1;
    }
    return MapPiece(Address(x, y), 1, nullptr, &read) == 1 ? *read : 0;
}

void FillSpan(int y, int x0, int x1, uint8_t value, int op)
{
    const Graph& g = G();
    if (x0 > x1) std::swap(x0, x1);
    if (y < 0 || y >= g.height || x1 < 0 || x0 >= g.width) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, g.width - 1);
    if (g.surface == Surface::mono) {
        MonoRow row = MapMonoRow(y);
        if (!row.valid) return;
        FillMonoSpan(row, x0, x1, value, op);
        return;
    }
    uint32_t address = Address(x0, y), count = static_cast<uint32_t>(x1 - x0 + 1);
    while (count > 0) {
        uint8_t* write = nullptr;
        const uint8_t* read = nullptr;
        uint32_t n = MapPiece(address, count, &write, op == kCopyPut ? nullptr : &read);
        if (n == 0) return;
        if (op == kCopyPut) std::memset(write, value, n);
        else for (uint32_t i = 0; i < n; ++i) write[i] = Combine(read[i], value, op);
        address += n;
        count -= n;
    }
}

void ReadSpan(int y, int x, int count, uint8_t* out)
{
    if (count <= 0) return;
    if (G().surface == Surface::mono) {
        for (int i = 0; i < count; ++i) out[i] = ReadPixel(x + i, y);
        return;
    }
    uint32_t address = Address(x, y), left = static_cast<uint32_t>(count);
    while (left > 0) {
        const uint8_t* read = nullptr;
        uint32_t n = MapPiece(address, left, nullptr, &read);
        if (n == 0) return;
        std::memcpy(out, read, n);
        out += n;
        address += n;
        left -= n;
    }
}

void WriteSpan(int y, int x, int count, const uint8_t* pixels, int op)
{
    if (count <= 0) return;
    if (G().surface == Surface::mono) {
        MonoRow row = MapMonoRow(y);
        if (!row.valid) return;
        for (int i = 0; i < count; ++i) MonoPut(row, x + i, pixels[i], op);
        return;
    }
    uint32_t address = Address(x, y), left = static_cast<uint32_t>(count);
    while (left > 0) {
        uint8_t* write = nullptr;
        const uint8_t* read = nullptr;
        uint32_t n = MapPiece(address, left, &write, op == kCopyPut ? nullptr : &read);
        if (n == 0) return;
        if (op == kCopyPut) std::memcpy(write, pixels, n);
        else for (uint32_t i = 0; i < n; ++i) write[i] = Combine(read[i], pixels[i], op);
        pixels += n;
        address += n;
        left -= n;
    }
}

}  // namespace bgi
