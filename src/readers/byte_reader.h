// A bounded, buffered byte reader shared by all image readers. Every read is checked: a
// read past the end of the data is a short count or -1, never a read of memory that is
// not there. The reader works over a file opened by its DOS name or over bytes in memory
// (the LZW tests feed hand-made streams this way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t kByteReaderBufferSize = 4096;

struct ByteReader;
void ByteReaderClose(ByteReader& reader);

// The file, when there is one, is closed with the reader: a reader that returns early
// cannot leave it open.
struct ByteReader {
    std::FILE* file = nullptr;          // file-backed, or nullptr
    const uint8_t* data = nullptr;      // the bytes in hand: the buffer, or the memory given
    size_t dataSize = 0;                // bytes in hand
    size_t position = 0;                // next byte in hand
    uint64_t dataStart = 0;             // offset in the file of data[0]
    bool fileEnded = false;             // a refill found the end: no more reads until a seek
    uint8_t buffer[kByteReaderBufferSize];

    ByteReader() = default;
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;
    ~ByteReader() { ByteReaderClose(*this); }
};

// Opens `dosName` for reading untranslated bytes; false when it cannot be opened.
bool ByteReaderOpen(ByteReader& reader, const char* dosName);
// Reads from `size` bytes at `bytes`, which must outlive the reader's use.
void ByteReaderOpenMemory(ByteReader& reader, const uint8_t* bytes, size_t size);
bool ByteReaderIsOpen(const ByteReader& reader);

// Reads that asked for more than the data held, since the process started: a reader that
// fills in what a file cut short lacks still shows the file, and the converter tells by
// this that the picture it would write is not all the file's.
extern uint32_t ShortReads;

// The next byte (0..255), or -1 at the end of the data.
int ReadByte(ByteReader& reader);
// Up to `count` bytes into `destination`; returns how many were read (short at the end).
size_t ReadBytes(ByteReader& reader, void* destination, size_t count);
// Exactly `count` bytes, or false (a short read: the bytes read are still consumed).
bool ReadExact(ByteReader& reader, void* destination, size_t count);
// Skips up to `count` bytes; returns how many were skipped.
size_t SkipBytes(ByteReader& reader, size_t count);
// Moves to `offset` from the start; false when that lies beyond the end.
bool SeekTo(ByteReader& reader, uint64_t offset);
// Offset of the next byte from the start.
uint64_t TellOffset(const ByteReader& reader);
// The length of the data (of the file: its size); false when it cannot be told.
bool ByteReaderSize(ByteReader& reader, uint64_t& size);

// Fields of on-disk headers, little- and big-endian, from bytes already read.
constexpr uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint16_t GetBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
constexpr uint32_t GetLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
constexpr uint32_t GetBe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// Reads a 16- or 32-bit number from the stream; false on a short read.
bool ReadLe16(ByteReader& reader, uint16_t& value);
bool ReadLe32(ByteReader& reader, uint32_t& value);
bool ReadBe16(ByteReader& reader, uint16_t& value);
bool ReadBe32(ByteReader& reader, uint32_t& value);
