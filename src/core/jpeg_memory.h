// JPEGMEM, the JPEG library's memory limit from the program's environment: shared by the
// JPEG reader and writer.
#pragma once

// The limit in bytes: the value in thousands of bytes, or in millions with "M"; 0 when
// JPEGMEM is unset or not a positive number.
long JpegMemoryLimit();
