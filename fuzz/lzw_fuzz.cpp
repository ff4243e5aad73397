// Fuzzing the LZW decoder alone: the first byte picks the minimum code size, the next two
// the line length; the rest is image data (sub-blocks) decoded line by line until the
// stream ends or fails, then finished as the reader finishes an image.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "readers/byte_reader.h"
#include "readers/gif_lzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    int codeSize = 2 + data[0] % 7;
    size_t width = 1 + (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) % 1280;
    ByteReader input;
    ByteReaderOpenMemory(input, data + 3, size - 3);
    auto decoder = std::make_unique<LzwDecoder>();
    if (LzwStart(*decoder, input, codeSize) != kGifOk) return 0;
    // The exact line length: ASan catches any write past it.
    std::vector<uint8_t> line(width);
    for (int lines = 0; lines < 4096; ++lines)
        if (LzwReadLine(*decoder, line.data(), line.size()) != kGifOk) break;
    LzwFinish(*decoder);
    return 0;
}
