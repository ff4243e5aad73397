// Fuzzing the whole GEM IMG reader: each input is read the way the walk over the marked
// files reads a single picture.
#include "fuzz_machine.h"
#include "readers/gem_img.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = FuzzRequest(machine, "FUZZ.IMG", data, size);
    ImageHeader.kind = ImageKind::GemImg;
    ReadGemImg(request);
    FuzzCleanUp();
    return 0;
}
