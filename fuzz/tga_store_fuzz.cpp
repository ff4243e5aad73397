// Fuzzing the TGA reader without drawing: header, checks and decoding into the store, with
// the palette setting taken from the input (gray, palette, standard, and the two passes of
// the reduction).
#include "fuzz_machine.h"
#include "readers/tga.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    Settings.PaletteMethod = static_cast<int16_t>(sum % 3);
    ImageHeader.kind = ImageKind::Tga;
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.TGA", data, size);
    ReadTga(request);
    FuzzCleanUp();
    return 0;
}
