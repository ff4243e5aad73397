#include "platform/xms.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/zeroed_memory.h"

namespace {

constexpr uint8_t kNotImplemented = 0x80;
constexpr uint8_t kNoMemory = 0xA0;
constexpr uint8_t kNoHandles = 0xA1;
constexpr uint8_t kBadHandle = 0xA2;
constexpr uint8_t kBadSourceHandle = 0xA3;
constexpr uint8_t kBadSourceOffset = 0xA4;
constexpr uint8_t kBadDestinationHandle = 0xA5;
constexpr uint8_t kBadDestinationOffset = 0xA6;
constexpr uint8_t kBadLength = 0xA7;

constexpr uintptr_t kCacheLine = 64;
constexpr uintptr_t kPrefetchBytes = 4096;

// A DOS driver keeps a fixed handle table; 64 entries is what a usual HIMEM gives
// by default, and a program that leaks handles should run out as it would there.
constexpr size_t kHandleCount = 64;

// A block's host memory is only taken at its first move: the program sizes extended
// memory by allocating ever larger blocks and freeing them at once, and those trials
// should cost nothing.
struct Block {
    bool used = false;
    uint32_t kilobytes = 0;
    ZeroedMemory bytes;             // empty until first used, then kilobytes * 1024, zeroed

    uint64_t Size() const { return uint64_t{kilobytes} * 1024; }
    uint8_t* Materialise()
    {
        if (bytes.empty() && kilobytes != 0) {
            bytes.Reset(Size());
            // A block is opened for a picture that fills it (and a store is cleared whole
            // before a picture is read into it): its pages in one call.
            bytes.Prefault(0, bytes.size());
        }
        return bytes.data();
    }
};

struct XmsDriver {
    bool present = true;
    uint32_t totalKb = 65535;      // as the configuration's default, until the platform resets it
    uint32_t allocatedKb = 0;
    std::array<Block, kHandleCount> blocks;
};

XmsDriver driver;

uint16_t Fail(uint8_t* error, uint8_t code)
{
    if (error) *error = code;
    return 0;
}

uint16_t Succeed(uint8_t* error)
{
    if (error) *error = 0;
    return 1;
}

// Handles are table positions plus one, so that 0 stays free for conventional memory.
Block* FindBlock(uint16_t handle)
{
    if (handle == 0 || handle > kHandleCount) return nullptr;
    Block& block = driver.blocks[handle - 1];
    return block.used ? &block : nullptr;
}

// One side of a move: where its bytes are and how many may be touched from there.
struct MoveEnd {
    Block* block = nullptr;     // null for conventional memory, whose size the driver cannot know
    uint8_t* pointer = nullptr; // conventional memory: the address given
    uint32_t offset = 0;
    uint64_t available = 0;     // bytes from the offset to the end of the block

    uint8_t* Address() { return block ? block->Materialise() + offset : pointer; }
};

// Resolves a handle and offset; returns 0 or the error code for this side.
uint8_t ResolveEnd(uint16_t handle, uint32_t offset, const void* pointer, uint8_t badHandle,
                   uint8_t badOffset, MoveEnd& end)
{
    if (handle == 0) {
        if (!pointer) return badOffset;
        end.pointer = static_cast<uint8_t*>(const_cast<void*>(pointer));
        return 0;
    }
    Block* block = FindBlock(handle);
    if (!block) return badHandle;
    if (uint64_t{offset} > block->Size()) return badOffset;
    end.block = block;
    end.offset = offset;
    end.available = block->Size() - offset;
    return 0;
}

// Rows are mostly moved one after another (a picture decoded into the store, a screen
// drawn from it): the next move's bytes follow this one's at both ends. The cache is asked
// for them now, so that they arrive while the caller works between two moves; without it
// every row starts with a wait on memory. A prefetch is only a hint and never faults, so
// the addresses may lie past either end; they are computed as integers for that reason.
void PrefetchFollowing(const uint8_t* from, uint8_t* to, uint64_t length)
{
    const uintptr_t ahead = static_cast<uintptr_t>(std::min<uint64_t>(length, kPrefetchBytes));
    const uintptr_t source = reinterpret_cast<uintptr_t>(from) + static_cast<uintptr_t>(length);
    const uintptr_t target = reinterpret_cast<uintptr_t>(to) + static_cast<uintptr_t>(length);
    for (uintptr_t i = 0; i < ahead; i += kCacheLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(source + i), 0);
        __builtin_prefetch(reinterpret_cast<const void*>(target + i), 1);
    }
}

}  // namespace

void XmsReset(uint32_t kilobytes)
{
    driver = XmsDriver{};
    driver.present = kilobytes != 0;
    driver.totalKb = kilobytes;
}

bool XmsDriverPresent() { return driver.present; }

uint16_t XmsVersion() { return driver.present ? 0x0300 : 0; }

// The answer in AX is the largest block and DX the total; blocks here are host memory
// and never fragment, so the two are the same. Both are 16-bit on the PC: a driver
// configured larger than 64 MB reports 65535 KB.
uint16_t XmsQueryFree(uint16_t* largestKb, uint8_t* error)
{
    if (largestKb) *largestKb = 0;
    if (!driver.present) return Fail(error, kNotImplemented);
    uint32_t freeKb = driver.totalKb - driver.allocatedKb;
    uint16_t reported = static_cast<uint16_t>(std::min<uint32_t>(freeKb, 0xFFFF));
    if (largestKb) *largestKb = reported;
    if (freeKb == 0) return Fail(error, kNoMemory);
    if (error) *error = 0;
    return reported;
}

uint16_t XmsAllocate(uint16_t kilobytes, uint16_t* handle, uint8_t* error)
{
    if (handle) *handle = 0;
    if (!driver.present) return Fail(error, kNotImplemented);
    auto slot = std::find_if(driver.blocks.begin(), driver.blocks.end(),
                             [](const Block& block) { return !block.used; });
    if (slot == driver.blocks.end()) return Fail(error, kNoHandles);
    if (kilobytes > driver.totalKb - driver.allocatedKb) return Fail(error, kNoMemory);
    slot->used = true;
    slot->kilobytes = kilobytes;
    driver.allocatedKb += kilobytes;
    if (handle) *handle = static_cast<uint16_t>(slot - driver.blocks.begin() + 1);
    return Succeed(error);
}

uint16_t XmsFree(uint16_t handle, uint8_t* error)
{
    if (!driver.present) return Fail(error, kNotImplemented);
    Block* block = FindBlock(handle);
    if (!block) return Fail(error, kBadHandle);
    driver.allocatedKb -= block->kilobytes;
    *block = Block{};
    return Succeed(error);
}

uint16_t XmsMove(const XmsMoveBlock& move, uint8_t* error)
{
    if (!driver.present) return Fail(error, kNotImplemented);
    // The driver moves words: an odd count is refused before anything is looked at.
    if (move.length % 2 != 0) return Fail(error, kBadLength);

    MoveEnd source, destination;
    if (uint8_t code = ResolveEnd(move.sourceHandle, move.sourceOffset, move.sourcePointer,
                                  kBadSourceHandle, kBadSourceOffset, source))
        return Fail(error, code);
    if (uint8_t code = ResolveEnd(move.destinationHandle, move.destinationOffset,
                                  move.destinationPointer, kBadDestinationHandle,
                                  kBadDestinationOffset, destination))
        return Fail(error, code);

    uint64_t length = move.length;
    if ((source.block && length > source.available) ||
        (destination.block && length > destination.available))
        return Fail(error, kBadLength);
    if (length == 0) return Succeed(error);

    uint8_t* from;
    uint8_t* to;
    try {
        from = source.Address();
        to = destination.Address();
    } catch (const std::bad_alloc&) {
        // The host could not give what the driver promised; report it as memory gone.
        return Fail(error, kNoMemory);
    }
    // Moves inside one block may overlap (a row scrolled within the store).
    std::memmove(to, from, length);
    PrefetchFollowing(from, to, length);
    return Succeed(error);
}
