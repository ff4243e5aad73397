// Reading a two-colour fax page of 1728 x 2200 from a PackBits TIFF into the line store, the
// way the TIFF reader does it (directory, strips, PackBits rows into the store), against
// netpbm's tifftopnm decoding the same file (bench/compare). The page is made with Pillow
// when the benchmarks start (bench/tiff_bench_page.py).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/settings.h"
#include "display/xmem_store.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/xms.h"
#include "readers/tiff_read.h"

#include "bench_input.h"
#include "bench_machine.h"

namespace {

// The page, made once per run; empty when Python is missing.
const std::filesystem::path& PageFolder()
{
    static const BenchInput input("tiff", "tiff_bench_page.py", "PAGE.TIF");
    return input.folder();
}

void TiffFax1728x2200(benchmark::State& state)
{
    if (PageFolder().empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    ViewRequest request = SinglePictureOnDriveC(PageFolder(), "C:\\PAGE.TIF");

    for (auto _ : state) {
        ImageStatus = kStatusGoingOn;
        ImageHeader.kind = ImageKind::TiffMono;
        Tiff = TiffRead{};
        ReaderContext context(request);
        bool read = ByteReaderOpen(context.file, request.fileName) && TiffReadHeaders(request, context.file) &&
                    XmemOpen(int32_t{Tiff.height} * XmemEven(Tiff.lineBytes) + 1000, &ImageHandle) == 1;
        if (read) {
            context.width = Tiff.width;
            context.height = Tiff.height;
            context.lineBytes = Tiff.lineBytes;
            ProgressSetup(request, Tiff.height);
            TiffDecodeImage(context);
        }
        XmemFree(ImageHandle);
        if (!read || ImageStatus != kStatusGoingOn || Tiff.rowsRead != 2200 || Tiff.width != 1728) {
            state.SkipWithError("the page was not read");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 1728 * 2200);
}
BENCHMARK(TiffFax1728x2200)->Unit(benchmark::kMillisecond);

}  // namespace
