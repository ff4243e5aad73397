// The renderer's full-screen redraw: a 1280 x 1024 picture taken row by row from the line
// store and written through the banked 64 KB window of mode 107h, as a single view draws
// it. Its peer is a plain copy of the same bytes (PlainCopy1280x1024 in redraw_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "display/xmem_store.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "readers/reader_frame.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

void RenderFullScreen107h(benchmark::State& state)
{
    XmsReset(65535);
    VideoConfigureWindows(VesaWindowLayout{});
    if (VesaGetInfo(VesaInfo) != kVesaOk || VesaSetMode(kMode107) != kVesaOk) {
        state.SkipWithError("mode 107h is not available");
        return;
    }
    ImageHandle = kNoBlock;
    if (XmemOpen(int32_t{kHeight} * kWidth, &ImageHandle) != 1) {
        state.SkipWithError("no extended memory for the picture");
        return;
    }
    std::vector<uint8_t> row(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 7 + y);
        XmemPutLine(row.data(), y, kWidth, ImageHandle);
    }
    ImageHeader = ImageHeaderRecord{};
    ImageHeader.width = kWidth;
    ImageHeader.height = kHeight;
    ImageHeader.lineBytes = kWidth;
    ImageHeader.kind = ImageKind::Gif;
    ImageHeader.colourView = 1;
    DisplayState = DisplayStateRecord{};
    DisplayState.mode = kMode107;
    if (!FetchModeInfo(kMode107, DisplayState.info)) {
        state.SkipWithError("no mode information for 107h");
        return;
    }
    ChooseWindows();
    DisplayState.areaWidth = kWidth;
    DisplayState.areaHeight = kHeight;
    DisplayState.rowBytes = kWidth;
    ViewRequest request;

    for (auto _ : state) {
        if (RenderImage(request) != 0) {
            state.SkipWithError("the renderer refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
    XmemFree(ImageHandle);
}
BENCHMARK(RenderFullScreen107h)->Unit(benchmark::kMillisecond);

}  // namespace
