#include "core/jpeg_memory.h"

#include <cstdio>

#include "platform/dos.h"

long JpegMemoryLimit()
{
    const char* text = DosGetEnvironment("JPEGMEM");
    long value = 0;
    char unit = ' ';
    if (!text || std::sscanf(text, "%ld%c", &value, &unit) < 1 || value <= 0) return 0;
    if (value > 1000000000L) value = 1000000000L;
    if (unit == 'm' || unit == 'M') value *= 1000L;
    return value * 1000L;
}
