#include "platform/zeroed_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

ZeroedMemory::~ZeroedMemory() { Release(); }

namespace {

// Blocks up to this size come from the heap: a picture's small stores are opened and
// freed for every picture of an array, and a mapping of their own would cost a system
// call and a flush of the address translations each time they are given back.
constexpr size_t kHeapBlockLimit = size_t{1} << 20;

}  // namespace

ZeroedMemory::ZeroedMemory(ZeroedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      resident_(std::exchange(other.resident_, 0))
{
}

ZeroedMemory& ZeroedMemory::operator=(ZeroedMemory&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        resident_ = std::exchange(other.resident_, 0);
    }
    return *this;
}

ZeroedMemory::ZeroedMemory(const ZeroedMemory& other) { *this = other; }

ZeroedMemory& ZeroedMemory::operator=(const ZeroedMemory& other)
{
    if (this == &other) return *this;
    if (size_ != other.size_) Reset(other.size_);
    if (size_) std::memcpy(data_, other.data_, size_);
    return *this;
}

void ZeroedMemory::Release()
{
    if (data_ && size_ <= kHeapBlockLimit) std::free(data_);
    else if (data_) munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    resident_ = 0;
}

void ZeroedMemory::Reset(size_t size)
{
    Release();
    if (size == 0) return;
    if (size <= kHeapBlockLimit) {
        void* block = std::calloc(size, 1);
        if (!block) throw std::bad_alloc();
        data_ = static_cast<uint8_t*>(block);
        size_ = size;
        return;
    }
    // A private anonymous mapping: zero pages on first touch.
    void* pages = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(pages);
    size_ = size;
}

void ZeroedMemory::Prefault(size_t offset, size_t length)
{
#ifdef MADV_POPULATE_WRITE
    if (offset >= size_) return;
    length = std::min(length, size_ - offset);
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(data_ + offset) / page * page;
    const uintptr_t end = reinterpret_cast<uintptr_t>(data_ + offset + length);
    if (length && madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0 && offset == 0)
        resident_ = std::max(resident_, length);
#else
    (void)offset;
    (void)length;
#endif
}

void ZeroedMemory::Clear()
{
    if (!data_) return;
    if (size_ <= kHeapBlockLimit) {
        std::memset(data_, 0, size_);
        return;
    }
    // The pages asked for in one call (the visible frame of a mode) are cleared where they
    // are: given back, they would be asked for again at the next mode, which costs a fault
    // each; those are as many as the largest frame holds. The others are dropped: pages of a
    // private anonymous mapping read as zeros again. Should the system refuse, the zeros
    // are written.
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const size_t kept = std::min(size_, (resident_ + page - 1) / page * page);
    std::memset(data_, 0, kept);
    if (kept < size_ && madvise(data_ + kept, size_ - kept, MADV_DONTNEED) != 0) std::memset(data_ + kept, 0, size_ - kept);
}
