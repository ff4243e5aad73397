// Fuzzing the GEM IMG reader without drawing: header, checks and decoding into the store.
#include "fuzz_machine.h"
#include "readers/gem_img.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.IMG", data, size);
    ImageHeader.kind = ImageKind::GemImg;
    ReadGemImg(request);
    FuzzCleanUp();
    return 0;
}
