// Fuzzing the whole GIF reader: each input is read the way the walk over the marked files
// reads a single picture.
#include "fuzz_machine.h"
#include "readers/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    GifPhase = kGifIdle;
    ViewRequest request = FuzzRequest(machine, "FUZZ.GIF", data, size);
    ReadGif(request);
    FuzzCleanUp();
    return 0;
}
