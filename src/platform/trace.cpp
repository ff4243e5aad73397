#include "platform/trace.h"

#include <cstdio>

namespace {
std::FILE* traceFile = nullptr;
}

void TraceOpen(const char* path)
{
    TraceClose();
    if (path && *path) traceFile = std::fopen(path, "w");
}

void TraceClose()
{
    if (traceFile) std::fclose(traceFile);
    traceFile = nullptr;
}

void TraceLine(const char* format, ...)
{
    if (!traceFile) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(traceFile, format, args);
    va_end(args);
    std::fputc('\n', traceFile);
    // A test may read the trace of a run that ended abruptly: keep it on disk.
    std::fflush(traceFile);
}
