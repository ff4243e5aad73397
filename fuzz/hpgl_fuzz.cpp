// Fuzzing the whole plot reader: each input is drawn the way the walk over the marked files
// draws a plot in a slide show (640 x 480, no menus), and every tenth as a single view at
// A size, with its display-size menu answered.
#include "fuzz_machine.h"
#include "readers/hpgl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Machine machine;
    static unsigned runs = 0;
    machine.Reset();
    BgiRegisterDriver(kBgiCga);
    BgiRegisterFont(kSmallFont);
    ViewRequest request = FuzzRequest(machine, "FUZZ.PLT", data, size);
    ImageHeader.kind = ImageKind::Hpgl;
    if (++runs % 10 != 0) {
        MarkedCount = 2;
        request.imageCount = 2;
    }
    PlotFileView(request);
    MarkedCount = 1;
    FuzzCleanUp();
    return 0;
}
