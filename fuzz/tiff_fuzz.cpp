// Fuzzing the whole TIFF reader: each input is read the way the walk over the marked files
// reads a single picture (as a ".TIF"; an EPS header leads to its preview either way).
#include "fuzz_machine.h"
#include "readers/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = FuzzRequest(machine, "FUZZ.TIF", data, size);
    ImageHeader.kind = ImageKind::TiffMono;
    ReadTiff(request);
    FuzzCleanUp();
    return 0;
}
