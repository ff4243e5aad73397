// A full-screen redraw in 1280 x 1024 through the banked 64 KB window, as the program's
// renderer does it, against a plain copy of the same bytes: the difference is what the
// emulated adapter costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/video.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight;

std::vector<uint8_t> MakeFrame()
{
    std::vector<uint8_t> frame(kFrameBytes);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / kWidth);
    return frame;
}

// One frame, row by row: each row's address in video memory picks the bank; a row that
// crosses the end of the window is split and its tail written after the next switch.
void DrawBanked(const uint8_t* frame, uint32_t granularityBytes)
{
    constexpr uint32_t kWindowBytes = 0x10000;
    int32_t currentBank = -1;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* source = frame + static_cast<size_t>(y) * kWidth;
        uint32_t address = static_cast<uint32_t>(y) * kWidth;
        uint32_t remaining = kWidth;
        while (remaining > 0) {
            int32_t bank = static_cast<int32_t>(address / granularityBytes);
            if (bank != currentBank) {
                VesaSetWindow(0, static_cast<uint16_t>(bank));
                currentBank = bank;
            }
            uint32_t offset = address - static_cast<uint32_t>(bank) * granularityBytes;
            uint32_t part = std::min(remaining, kWindowBytes - offset);
            std::memcpy(VideoWriteWindow(kVideoSegment) + offset, source, part);
            source += part;
            address += part;
            remaining -= part;
        }
    }
}

void BankedRedraw1280x1024(benchmark::State& state)
{
    VideoConfigureWindows(VesaWindowLayout{});
    if (VesaSetMode(0x107) != kVesaOk) {
        state.SkipWithError("mode 107h is not available");
        return;
    }
    // The window granularity comes from the mode information block, as the program reads it.
    uint8_t info[256];
    if (VesaGetModeInfo(0x107, info) != kVesaOk) {
        state.SkipWithError("no mode information for 107h");
        return;
    }
    uint32_t granularityBytes = (info[4] | (info[5] << 8)) * 1024u;
    if (granularityBytes == 0) granularityBytes = 0x10000;
    std::vector<uint8_t> frame = MakeFrame();
    for (auto _ : state) {
        DrawBanked(frame.data(), granularityBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(BankedRedraw1280x1024)->Unit(benchmark::kMillisecond);

void PlainCopy1280x1024(benchmark::State& state)
{
    std::vector<uint8_t> frame = MakeFrame();
    std::vector<uint8_t> target(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), frame.data(), kFrameBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kFrameBytes));
}
BENCHMARK(PlainCopy1280x1024)->Unit(benchmark::kMillisecond);

}  // namespace
