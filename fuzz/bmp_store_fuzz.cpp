// Fuzzing the BMP reader without drawing: header, checks, palette and decoding into the
// store. The input's last byte picks the palette method, so that the true-colour path runs
// with Standard, Optimize and Opt/Dith alike.
#include "colour/colour_reduction.h"
#include "fuzz_machine.h"
#include "readers/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    Settings.PaletteMethod = static_cast<int16_t>(size == 0 ? kPaletteOptDith : data[size - 1] % 3);
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.BMP", data, size);
    ReadBmp(request);
    FuzzCleanUp();
    return 0;
}
