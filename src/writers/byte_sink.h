// Where a writer's bytes go: a file opened by the save dialogue, or memory (the tests
// compare the bytes written without the disk). Every write is checked; the first failure
// is kept with the C library's error number, and every later write fails at once, so a
// writer can go on to its end and the dialogue still learns that the file is incomplete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct ByteSink {
    std::FILE* file = nullptr;          // file-backed, or nullptr for memory
    std::vector<uint8_t> memory;        // the bytes written to a memory sink
    size_t memoryLimit = SIZE_MAX;      // a memory sink refuses bytes beyond this (a full disk)
    bool failed = false;                // a write failed; nothing more is written
    int failureErrno = 0;               // errno at the failure (ENOSPC for a full memory sink)
};

// A sink over an open file; the file stays the caller's to close.
ByteSink FileSink(std::FILE* file);
// A sink that keeps its bytes in memory, refusing any beyond `limit`.
ByteSink MemorySink(size_t limit = SIZE_MAX);

// One byte / `count` bytes; false when they could not all be written (also after an
// earlier failure).
bool SinkPutByte(ByteSink& sink, uint8_t byte);
bool SinkWrite(ByteSink& sink, const void* bytes, size_t count);
// Little-endian numbers, as the GIF, BMP and PCX headers store them.
bool SinkPutLe16(ByteSink& sink, uint16_t value);
bool SinkPutLe32(ByteSink& sink, uint32_t value);
// Hands buffered bytes of a file to the system; false (the sink failed) when that fails.
bool SinkFlush(ByteSink& sink);
