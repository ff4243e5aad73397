// Printing a page: the COLOR Scatter job on a DeskJet 500C at 300 dpi, 8 inches wide, of a
// 1280 x 1024 photograph in 256 colours (bench/screen_bench_picture.py) held in the line
// store and shown in mode 107h as the viewer leaves it, into the print file: 2,400 dots
// across, 1,920 rows of three planes, uncompressed: the job alone, in process. bench/compare
// (job "pcl-page-300dpi") times the same page printed by the whole program against
// Ghostscript's cdj500 driver.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/display_state.h"
#include "core/image_records.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/shell.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "print/print_job.h"
#include "print/printer_channel.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

struct Picture {
    ScreenPalette palette{};
    std::vector<uint8_t> pixels;   // top row first
    std::filesystem::path folder;  // drive C:, where the print file goes
};

// The picture, made once per run with the folder it is printed in; no pixels when Pillow
// is missing.
Picture& ThePicture()
{
    static Picture picture = [] {
        Picture made;
        made.folder = std::filesystem::temp_directory_path() / ("kaleidon-print-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(made.folder);
        std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "screen_bench_picture.py";
        std::string command = "/usr/bin/python3 '" + script.string() + "' '" + (made.folder / "pic").string() + "'";
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(made.folder / "pic.scr", std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            if (bytes.size() == 768 + size_t{kWidth} * kHeight) {
                std::memcpy(made.palette.rgb, bytes.data(), 768);
                made.pixels.assign(bytes.begin() + 768, bytes.end());
            }
        }
        return made;
    }();
    return picture;
}

struct FolderCleanup {
    ~FolderCleanup()
    {
        std::error_code ignored;
        if (!ThePicture().folder.empty()) std::filesystem::remove_all(ThePicture().folder, ignored);
    }
};

// The picture in the store and on screen in mode 107h, the print settings of the page.
bool ShowPicture(benchmark::State& state, const Picture& picture)
{
    MutableConfig() = PlatformConfig{};
    MutableConfig().drives = {DriveMapping{'C', picture.folder.string()}};
    MutableConfig().vesaModes = {0x100, 0x101, 0x103, 0x105, 0x107};
    MutableConfig().vesaPresent = true;
    ClockStart(true);
    KeyboardClear();
    DosReset("");
    XmsReset(65535);
    VideoConfigureWindows(VesaWindowLayout{});
    VesaGetInfo(VesaInfo);
    NoVesa = 0;
    Bgi256Driver = BgiInstallUserDriver("BGI256");

    SetDefaultSettings();
    Settings.PrinterPort = kPrintToFile;
    Settings.PrinterModel = 3;
    Settings.PrintStyle = 12;
    Settings.Resolution = 300;
    Settings.PrintWidth = 8.0f;
    Settings.Rotation = 0;
    Settings.Gamma = 0.0f;
    Settings.FixedTopMargin = 0.0f;
    Settings.TopMargin = 99.0f;
    Settings.LeftMargin = 99.0f;
    Settings.PrintCompression = 0;

    ImageHandle = kNoBlock;
    if (XmemOpen(int32_t{kHeight} * kWidth, &ImageHandle) != 1) {
        state.SkipWithError("no extended memory for the picture");
        return false;
    }
    for (int y = 0; y < kHeight; ++y) XmemPutLine(picture.pixels.data() + size_t{kWidth} * static_cast<size_t>(y), y, kWidth, ImageHandle);
    ImageHeader = ImageHeaderRecord{};
    ImageHeader.width = kWidth;
    ImageHeader.height = kHeight;
    ImageHeader.lineBytes = kWidth;
    ImageHeader.kind = ImageKind::Gif;
    ImageHeader.colourView = 1;
    ImageHeader.palette = picture.palette;
    WorkingPalette = picture.palette;
    ChooseUiColours(WorkingPalette);
    DisplayState = DisplayStateRecord{};
    if (FindVesaMode(kWidth, kHeight, kPackedPixelModel, 8) == kNoMode || !EnterGraphicsMode()) {
        state.SkipWithError("mode 107h is not available");
        return false;
    }
    return true;
}

void ScatterPage300Dpi(benchmark::State& state)
{
    static FolderCleanup cleanup;
    const Picture& picture = ThePicture();
    if (picture.pixels.empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    if (!ShowPicture(state, picture)) return;
    const PrintSource source{&ImageHandle, "C:\\PIC.GIF"};
    for (auto _ : state) {
        PrinterChannel.rasterBytesSent = 0;
        if (ScatterPrint(source) != 0 || PrinterChannel.rasterBytesSent == 0) {
            state.SkipWithError("the page was not printed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PrinterChannel.rasterBytesSent);
    if (BgiActive()) BgiCloseGraph();
    XmemFree(ImageHandle);
}
BENCHMARK(ScatterPage300Dpi)->Unit(benchmark::kMillisecond);

}  // namespace
