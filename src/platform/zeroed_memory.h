// A block of host memory that reads as zeros until written, without the cost of writing
// the zeros: the pages come from the system untouched and are filled in as the program
// first uses them. Clearing gives the pages back, but for those asked for from the start
// at once (a mode's visible frame), so a large video memory or extended memory block costs
// only what is used of it. A copy copies the contents.
#pragma once

#include <cstddef>
#include <cstdint>

class ZeroedMemory {
public:
    ZeroedMemory() = default;
    explicit ZeroedMemory(size_t size) { Reset(size); }
    ~ZeroedMemory();
    ZeroedMemory(ZeroedMemory&& other) noexcept;
    ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
    ZeroedMemory(const ZeroedMemory& other);
    ZeroedMemory& operator=(const ZeroedMemory& other);

    // `size` bytes of zeros (0: none); the old contents are released.
    void Reset(size_t size);
    // Every byte zero again.
    void Clear();
    // Asks the system for the pages holding bytes [offset, offset + length) now, in one
    // call, for memory about to be written: page by page, on first touch, each costs a
    // fault, which on a virtual machine is many times the cost of the page. Contents are
    // unchanged; a system that cannot do it leaves the pages to come on first touch.
    void Prefault(size_t offset, size_t length);

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* begin() { return data_; }
    uint8_t* end() { return data_ + size_; }
    const uint8_t* begin() const { return data_; }
    const uint8_t* end() const { return data_ + size_; }
    uint8_t& operator[](size_t i) { return data_[i]; }
    const uint8_t& operator[](size_t i) const { return data_[i]; }

private:
    void Release();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t resident_ = 0;   // bytes from the start whose pages Prefault brought in
};
