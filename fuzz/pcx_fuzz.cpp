// Fuzzing the whole PCX reader: each input is read the way the walk over the marked files
// reads a single picture. The input's last byte picks the palette method, so that the
// true-colour path runs with Standard, Optimize and Opt/Dith alike.
#include "fuzz_machine.h"
#include "colour/colour_reduction.h"
#include "readers/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    Settings.PaletteMethod = static_cast<int16_t>(size == 0 ? kPaletteOptDith : data[size - 1] % 3);
    ViewRequest request = FuzzRequest(machine, "FUZZ.PCX", data, size);
    ReadPcx(request);
    FuzzCleanUp();
    return 0;
}
