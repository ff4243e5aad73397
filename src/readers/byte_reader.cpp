/*
 * Serves bytes from a file or from memory through one window: `data` holds `dataSize` bytes,
 * `position` is the next one, and `dataStart` is the window's offset in the source. The read and
 * skip calls drain the window and call Refill when it is empty; for a memory reader Refill fails
 * at once, so the window is all there is. Seeking moves inside the window when it can and
 * otherwise empties it. The fixed-width readers go through ReadExact.
 */
#include "readers/byte_reader.h"

#include <cstring>

#include "platform/dos.h"

namespace {

// Refills the buffer of a file-backed reader; false at the end of the file. The end is
// remembered: a decoder that keeps asking past the end of a cut-off file would otherwise
// cost a system call per byte.
bool Refill(ByteReader& reader)
{
    if (!reader.file || reader.fileEnded) return false;
    // The old size must be added before fread replaces it: with full buffers `dataStart` goes 0,
    // 4096, 8192.
    reader.dataStart += reader.dataSize;
    reader.position = 0;
    reader.dataSize = std::fread(reader.buffer, 1, sizeof reader.buffer, reader.file);
    reader.fileEnded = reader.dataSize == 0;
    return reader.dataSize > 0;
}

}  // namespace

// Goes up once per call that runs short, however many bytes were lacking.
uint32_t ShortReads = 0;

bool ByteReaderOpen(ByteReader& reader, const char* dosName)
{
    // Closing first lets a reader be reused without leaking its earlier file; `dataSize` is then
    // 0, so the first read refills.
    ByteReaderClose(reader);
    reader.file = DosOpenFile(dosName, "rb");
    if (!reader.file) return false;
    reader.data = reader.buffer;
    return true;
}

void ByteReaderOpenMemory(ByteReader& reader, const uint8_t* bytes, size_t size)
{
    ByteReaderClose(reader);
    reader.data = bytes;
    // A null pointer gives an empty reader, whatever `size` says.
    reader.dataSize = bytes ? size : 0;
}

// Resets every field but the buffer's bytes, so a second close, such as the destructor's, does
// nothing more.
void ByteReaderClose(ByteReader& reader)
{
    if (reader.file) std::fclose(reader.file);
    reader.file = nullptr;
    reader.data = nullptr;
    reader.dataSize = 0;
    reader.position = 0;
    reader.dataStart = 0;
    reader.fileEnded = false;
}

bool ByteReaderIsOpen(const ByteReader& reader) { return reader.file || reader.data; }

int ReadByte(ByteReader& reader)
{
    if (reader.position >= reader.dataSize && !Refill(reader)) {
        ++ShortReads;
        return -1;
    }
    return reader.data[reader.position++];
}

size_t ReadBytes(ByteReader& reader, void* destination, size_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < count) {
        if (reader.position >= reader.dataSize && !Refill(reader)) {
            ++ShortReads;
            break;
        }
        size_t take = reader.dataSize - reader.position;
        // Never more than is still wanted: 5000 bytes from a fresh large file come as 4096, then
        // 904.
        if (take > count - done) take = count - done;
        std::memcpy(out + done, reader.data + reader.position, take);
        reader.position += take;
        done += take;
    }
    return done;
}

bool ReadExact(ByteReader& reader, void* destination, size_t count)
{
    return ReadBytes(reader, destination, count) == count;
}

// Walks through the data instead of seeking, so that a skip past the end gives a short count.
size_t SkipBytes(ByteReader& reader, size_t count)
{
    size_t done = 0;
    while (done < count) {
        if (reader.position >= reader.dataSize && !Refill(reader)) {
            ++ShortReads;
            break;
        }
        size_t take = reader.dataSize - reader.position;
        if (take > count - done) take = count - done;
        reader.position += take;
        done += take;
    }
    return done;
}

bool SeekTo(ByteReader& reader, uint64_t offset)
{
    if (!reader.file) {
        // An offset equal to the size is allowed; the next read then finds the end.
        if (offset > reader.dataSize) return false;
        reader.position = static_cast<size_t>(offset);
        return true;
    }
    // Inside the bytes in hand: no file access.
    if (offset >= reader.dataStart && offset <= reader.dataStart + reader.dataSize) {
        reader.position = static_cast<size_t>(offset - reader.dataStart);
        return true;
    }
    // The size is measured first because fseek itself can accept an offset beyond the end.
    if (std::fseek(reader.file, 0, SEEK_END) != 0) return false;
    long size = std::ftell(reader.file);
    if (size < 0 || offset > static_cast<uint64_t>(size)) return false;
    if (std::fseek(reader.file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    reader.dataStart = offset;
    // An empty window makes the next read refill, and adding a size of 0 keeps `dataStart` at
    // `offset`.
    reader.dataSize = 0;
    reader.position = 0;
    reader.fileEnded = false;
    return true;
}

uint64_t TellOffset(const ByteReader& reader) { return reader.dataStart + reader.position; }

bool ByteReaderSize(ByteReader& reader, uint64_t& size)
{
    if (!reader.file) {
        size = reader.dataSize;
        return true;
    }
    // The stream's own position stays where the buffered reads left it.
    long here = std::ftell(reader.file);
    if (here < 0 || std::fseek(reader.file, 0, SEEK_END) != 0) return false;
    long end = std::ftell(reader.file);
    if (std::fseek(reader.file, here, SEEK_SET) != 0 || end < 0) return false;
    size = static_cast<uint64_t>(end);
    return true;
}

// On failure `value` is left untouched.
bool ReadLe16(ByteReader& reader, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadExact(reader, bytes, 2)) return false;
    value = GetLe16(bytes);
    return true;
}

bool ReadLe32(ByteReader& reader, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadExact(reader, bytes, 4)) return false;
    value = GetLe32(bytes);
    return true;
}

bool ReadBe16(ByteReader& reader, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadExact(reader, bytes, 2)) return false;
    value = GetBe16(bytes);
    return true;
}

bool ReadBe32(ByteReader& reader, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadExact(reader, bytes, 4)) return false;
    value = GetBe32(bytes);
    return true;
}
