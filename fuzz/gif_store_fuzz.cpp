// Fuzzing the GIF reader without drawing: the header scan, every block and image of the
// file decoded and placed into the store (disposal, transparency, local tables), nothing
// shown.
#include "fuzz_machine.h"
#include "readers/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    GifPhase = kGifIdle;
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.GIF", data, size);
    ReadGif(request);
    FuzzCleanUp();
    return 0;
}
