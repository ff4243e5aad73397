// Fuzzing the whole IFF reader: each input is read the way the walk over the marked files
// reads a single picture.
#include "fuzz_machine.h"
#include "readers/iff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = FuzzRequest(machine, "FUZZ.LBM", data, size);
    ReadIff(request);
    FuzzCleanUp();
    return 0;
}
