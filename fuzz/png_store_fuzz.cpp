// Fuzzing the PNG reader without drawing: signature, IHDR, the chunk walk, libpng's
// decoding into the store (every layout, Adam7) and the transparency and the colour
// reduction after it, with the palette setting taken from the input. A mutated chunk
// almost never keeps its CRC, and libpng refuses it before its data are looked at; so
// every other input has its CRCs made right first, and the filters, the zlib streams and
// the chunk contents are reached as well.
#include <vector>

#include <zlib.h>

#include "fuzz_machine.h"
#include "readers/png.h"

namespace {

// Each chunk's CRC computed afresh over its type and data, as far as the input holds it.
void MendCrcs(std::vector<uint8_t>& bytes)
{
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint64_t length = uint64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) break;
        const size_t end = at + 8 + static_cast<size_t>(length);
        const uLong crc = crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) bytes[end + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at = end + 4;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    Settings.PaletteMethod = static_cast<int16_t>(sum % 3);
    std::vector<uint8_t> bytes(data, data + size);
    if (sum & 4) MendCrcs(bytes);
    ImageHeader.kind = ImageKind::Png;
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.PNG", bytes.data(), bytes.size());
    ReadPng(request);
    FuzzCleanUp();
    return 0;
}
