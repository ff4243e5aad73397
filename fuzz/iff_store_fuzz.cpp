// Fuzzing the IFF reader without drawing: the chunks, the bitmap header, the colour map and
// the body decoded into the store.
#include "fuzz_machine.h"
#include "readers/iff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.LBM", data, size);
    ReadIff(request);
    FuzzCleanUp();
    return 0;
}
