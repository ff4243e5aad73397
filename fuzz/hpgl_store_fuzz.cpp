// Fuzzing the plot reader without the viewer: the pre-scan, the command parsing and the
// plot bitmap in the store, drawn the way a slide show draws a plot (fitted to 640 x 480);
// every tenth input as an automatic plot at A size, a far larger bitmap.
#include "fuzz_machine.h"
#include "readers/hpgl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    static unsigned runs = 0;
    machine.Reset();
    BgiRegisterDriver(kBgiCga);
    BgiRegisterFont(kSmallFont);
    ViewRequest request = StoreOnlyRequest(machine, "FUZZ.PLT", data, size);
    ImageHeader.kind = ImageKind::Hpgl;
    if (++runs % 10 != 0) {
        MarkedCount = 2;
        request.imageCount = 2;
    } else {
        Settings.AutoPlot = 1;
    }
    PlotFileView(request);
    MarkedCount = 1;
    FuzzCleanUp();
    return 0;
}
