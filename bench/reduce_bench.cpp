// The BMP reader's decoding of a 1280 x 1024 24-bit file into the line store with the
// Opt/Dith palette: the counting pass, the palette choice, and the mapping pass with error
// diffusion, row by row into the store (no panel, mode choice or viewer). The picture is photo-like: smooth
// gradients in the three components with noise on every pixel, so that the histogram
// fills thousands of cells and the diffusion has errors to carry.
//
// The picture is made by reduce_bench_picture.py, here and in the set-up of the netpbm peer
// in bench/compare (job "bmp-optdith-1280x1024").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/settings.h"
#include "colour/colour_reduction.h"
#include "display/xmem_store.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/xms.h"
#include "readers/bmp.h"
#include "readers/reader_frame.h"

#include "bench_input.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// The picture, made once per run; empty when Pillow is missing.
const std::filesystem::path& PictureFolder()
{
    static const BenchInput input("bmp", "reduce_bench_picture.py", "BENCH.BMP");
    return input.folder();
}

void BmpOptDith1280x1024(benchmark::State& state)
{
    if (PictureFolder().empty()) {
        state.SkipWithError("the picture could not be made (python3)");
        return;
    }
    MutableConfig().drives = {DriveMapping{'C', PictureFolder().string()}};
    DosReset("");
    XmsReset(MutableConfig().xmsKb);
    Settings.PaletteMethod = kPaletteOptDith;
    ViewRequest request;
    request.graphicsModeActive = true;
    request.commandLineViewing = true;   // no panel, no progress box
    std::snprintf(request.fileName, sizeof request.fileName, "C:\\BENCH.BMP");
    ImageHeader.kind = ImageKind::Bmp;
    for (auto _ : state) {
        bool read = DecodeBmpIntoStore(request);
        XmemFree(ImageHandle);
        if (!read) {
            state.SkipWithError("the picture cannot be read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BmpOptDith1280x1024)->Unit(benchmark::kMillisecond);

}  // namespace
