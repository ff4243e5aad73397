// Fuzzing the MacPaint reader without drawing: header, checks and decoding into the store.
#include "fuzz_machine.h"
#include "readers/macpaint.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    machine.Reset();
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.MAC", data, size);
    ImageHeader.kind = ImageKind::MacPaint;
    ReadMacPaint(request);
    FuzzCleanUp();
    return 0;
}
