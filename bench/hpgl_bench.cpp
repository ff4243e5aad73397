// Drawing a dense plot at C size: the pre-scan, the 6,450 x 4,950 plot bitmap opened in the
// line store and filled white, and the render pass with its preview in the 640 x 480
// two-colour mode, the way the plot reader does it for a single view. The plot is the
// corpus's horse drawn 5 x 3 times over C paper (bench/plot_bench_file.py). Its peer in
// bench/compare (job "hpgl-plot") is hp2xx drawing the same file into a PBM of the same
// 807 bytes x 4,950 rows at 300 dots per inch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "core/display_state.h"
#include "core/image_records.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/xms.h"
#include "readers/hpgl_plot.h"
#include "readers/reader_frame.h"

#include "bench_input.h"

namespace {

// The plot, made once per run; empty when the corpus is missing.
const std::filesystem::path& PlotFolder()
{
    static const BenchInput input("hpgl", "plot_bench_file.py", "PLOT.PLT");
    return input.folder();
}

void HpglPlotCSize(benchmark::State& state)
{
    if (PlotFolder().empty()) {
        state.SkipWithError("the corpus (../shared/corpus/hpgl) is missing");
        return;
    }
    MutableConfig() = PlatformConfig{};
    MutableConfig().drives = {DriveMapping{'C', PlotFolder().string()}};
    ClockStart(true);
    KeyboardClear();
    DosReset("");
    XmsReset(65535);
    SetDefaultSettings();
    BgiRegisterDriver(kBgiCga);
    BgiRegisterFont(kSmallFont);
    ImageHandle = kNoBlock;

    ViewRequest request;
    request.imageCount = 1;
    request.graphicsModeActive = true;
    std::snprintf(request.fileName, sizeof request.fileName, "C:\\PLOT.PLT");
    DisplayState = DisplayStateRecord{};
    DisplayState.mode = kModeMono640;
    if (!EnterTwoColourMode()) {
        state.SkipWithError("the two-colour mode is not available");
        return;
    }
    GraphicsActive = 1;

    for (auto _ : state) {
        ImageStatus = kStatusGoingOn;
        PaperSize = kPaperUnknown;
        bool drawn = HpglInterpret(request) && PaperSize == kPaperC;
        PlotSizeCode = kPaperC;
        int width = 0, height = 0;
        PlotBitmapSize(PlotSizeCode, 640, 480, width, height);
        drawn = drawn && PlotBitmapOpen(width, height);
        BgiClearDevice();
        BgiSetColour(BgiMaxColour());
        drawn = drawn && HpglInterpret(request) && ImageStatus == kStatusGoingOn;
        PlotBitmapFree();
        if (!drawn || width != 6450 || height != 4950) {
            state.SkipWithError("the plot was not drawn");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 6450 * 4950);
    if (BgiActive()) BgiCloseGraph();
    GraphicsActive = 0;
}
BENCHMARK(HpglPlotCSize)->Unit(benchmark::kMillisecond);

}  // namespace
