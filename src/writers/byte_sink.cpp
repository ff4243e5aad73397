/*
 * Sends a writer's bytes to a file or a growing memory buffer through one checked path. The byte
 * and little-endian helpers all end in SinkWrite, which picks the target by whether `file` is set.
 * Fail records the error that makes later writes and flushes return false at once.
 */
#include "writers/byte_sink.h"

#include <cerrno>

namespace {

void Fail(ByteSink& sink, int error)
{
    sink.failed = true;
    sink.failureErrno = error;
}

}  // namespace

ByteSink FileSink(std::FILE* file)
{
    ByteSink sink;
    sink.file = file;
    return sink;
}

ByteSink MemorySink(size_t limit)
{
    ByteSink sink;
    sink.memoryLimit = limit;
    return sink;
}

bool SinkWrite(ByteSink& sink, const void* bytes, size_t count)
{
    if (sink.failed) return false;
    if (count == 0) return true;
    if (sink.file) {
        // Cleared so that an older error is not taken for this one; a short write that sets no
        // errno is recorded as EIO.
        errno = 0;
        if (std::fwrite(bytes, 1, count, sink.file) == count) return true;
        Fail(sink, errno ? errno : EIO);
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // The comparison keeps the unsigned subtraction from wrapping. With a limit of 10 and 8 bytes
    // held, room is 2: a write of 4 stores 2 and fails.
    size_t room = sink.memory.size() < sink.memoryLimit ? sink.memoryLimit - sink.memory.size() : 0;
    if (count <= room) {
        sink.memory.insert(sink.memory.end(), p, p + count);
        return true;
    }
    // As on a full disk: what fits is written, the rest is refused.
    sink.memory.insert(sink.memory.end(), p, p + room);
    Fail(sink, ENOSPC);
    return false;
}

bool SinkPutByte(ByteSink& sink, uint8_t byte) { return SinkWrite(sink, &byte, 1); }

bool SinkPutLe16(ByteSink& sink, uint16_t value)
{
    // Shifts fix the order whatever the machine's own: 0x1234 goes out as 34, 12.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return SinkWrite(sink, bytes, sizeof bytes);
}

bool SinkPutLe32(ByteSink& sink, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return SinkWrite(sink, bytes, sizeof bytes);
}

bool SinkFlush(ByteSink& sink)
{
    if (sink.failed) return false;
    if (!sink.file) return true;
    errno = 0;
    // Buffered bytes may meet a full disk only here, after every SinkWrite has succeeded.
    if (std::fflush(sink.file) == 0) return true;
    Fail(sink, errno ? errno : EIO);
    return false;
}
