// Fuzzing the EPS path without drawing: an ".EPS" file is read by the TIFF reader, whose
// DOS EPS header leads to the TIFF preview inside; the preview is decoded into the store.
// The seeds are EPS files, so the header and the offsets it gives are what gets mutated.
#include "fuzz_machine.h"
#include "readers/tiff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.EPS", data, size);
    ImageHeader.kind = ImageKind::TiffMono;
    ReadTiff(request);
    FuzzCleanUp();
    return 0;
}
