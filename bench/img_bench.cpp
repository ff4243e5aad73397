// Reading a GEM IMG page of 1728 x 2200 (a scanned letter, pattern and solid runs, bit
// strings, replicated blank lines) into the line store, the way the IMG reader does it for
// the two-colour viewer, without the panel, the mode choice or the viewer. Its peer
// (bench/compare) is netpbm's gemtopbm on the same file, made the same way by
// fax_bench_page.py.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/image_records.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/xmem_store.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/xms.h"
#include "readers/gem_img.h"

#include "bench_input.h"
#include "bench_machine.h"

namespace {

// The page, made once per run; empty when Python is missing.
const std::filesystem::path& PageFolder()
{
    static const BenchInput input("img", "fax_bench_page.py", "PAGE.IMG");
    return input.folder();
}

void ImgDecode1728x2200(benchmark::State& state)
{
    if (PageFolder().empty()) {
        state.SkipWithError("python3 is missing");
        return;
    }
    ViewRequest request = SinglePictureOnDriveC(PageFolder(), "C:\\PAGE.IMG");
    for (auto _ : state) {
        bool stored = StoreGemImg(request);
        XmemFree(ImageHandle);
        if (!stored || ImageHeader.width != 1728 || ImageHeader.height != 2200) {
            state.SkipWithError("the page was not read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1728 * 2200);
}
BENCHMARK(ImgDecode1728x2200)->Unit(benchmark::kMillisecond);

}  // namespace
