// Fuzzing the TIFF reader without drawing: headers, directory, colour map, checks and the
// strips decoded into the store.
#include "fuzz_machine.h"
#include "readers/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.TIF", data, size);
    ImageHeader.kind = ImageKind::TiffMono;
    ReadTiff(request);
    FuzzCleanUp();
    return 0;
}
