// Fuzzing the JPEG reader without drawing: libjpeg's decoding, the staging file and the TGA
// stage after it into the store, with the palette setting and the store (the image store,
// or the index-page store with its palette file) taken from the input.
#include "fuzz_machine.h"
#include "readers/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += data[i];
    Settings.PaletteMethod = static_cast<int16_t>(sum % 3);
    ImageHeader.kind = ImageKind::Jpeg;
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.JPG", data, size);
    request.useAlternateStore = sum / 3 % 4 == 0;
    ReadJpeg(request);
    FuzzCleanUp();
    return 0;
}
