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

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// Removed when the run ends; empty until the picture is wanted.
std::filesystem::path MadeFolder;

// The folder of the picture, used as drive C:; made once per run by the same script as
// the peer's picture. Empty when the script cannot run.
const std::filesystem::path& PictureFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kaleidon-bmp-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        MadeFolder = dir;
        std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "reduce_bench_picture.py";
        std::string command = "/usr/bin/python3 '" + script.string() + "' '" + (dir / "BENCH.BMP").string() + "'";
        if (std::system(command.c_str()) != 0) return std::filesystem::path();
        return dir;
    }();
    return folder;
}

struct FolderCleanup {
    ~FolderCleanup()
    {
        std::error_code ignored;
        if (!MadeFolder.empty()) std::filesystem::remove_all(MadeFolder, ignored);
    }
} cleanup;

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
