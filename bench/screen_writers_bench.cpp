// Saving a 1280 x 1024 screen of a photograph (mode 107h, 256 colours with error
// diffusion; bench/screen_bench_picture.py) with the GIF and JPEG writers, from video
// memory through the banked window into memory. Peers, in process too: giflib encoding the
// same pixels with EGifPutLine, and libjpeg compressing the same RGB at the same quality
// with cjpeg's defaults into memory.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>   // after <cstdio>, which it needs

#include "core/display_state.h"
#include "core/image_records.h"
#include "core/process_state.h"
#include "display/display_modes.h"
#include "display/shell.h"
#include "platform/bgi.h"
#include "platform/video.h"
#include "platform/video_state.h"
#include "writers/byte_sink.h"
#include "writers/screen_files.h"

#include <png.h>

#ifdef KALEIDON_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kJpegQuality = 75;   // the writer's default, and cjpeg's

struct Screen {
    ScreenPalette palette{};
    std::vector<uint8_t> pixels;   // top row first
};

// The screen, made once per run; no pixels when Pillow is missing.
const Screen& TheScreen()
{
    static const Screen screen = [] {
        Screen made;
        std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("kaleidon-screen-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "screen_bench_picture.py";
        std::string command = "/usr/bin/python3 '" + script.string() + "' '" + (dir / "pic").string() + "'";
        if (std::system(command.c_str()) == 0) {
            std::ifstream in(dir / "pic.scr", std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            if (bytes.size() == 768 + size_t{kWidth} * kHeight) {
                std::memcpy(made.palette.rgb, bytes.data(), 768);
                made.pixels.assign(bytes.begin() + 768, bytes.end());
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        return made;
    }();
    return screen;
}

// Mode 107h as the viewer leaves it, the screen drawn into video memory.
bool ShowScreen(benchmark::State& state)
{
    const Screen& screen = TheScreen();
    if (screen.pixels.empty()) {
        state.SkipWithError("python3-pil is not installed");
        return false;
    }
    VideoConfigureWindows(VesaWindowLayout{});
    VesaGetInfo(VesaInfo);
    NoVesa = 0;
    Bgi256Driver = BgiInstallUserDriver("BGI256");
    DisplayState = DisplayStateRecord{};
    DisplayState.mode = kMode107;
    if (!FetchModeInfo(kMode107, DisplayState.info) || VesaSetMode(kMode107) != kVesaOk) {
        state.SkipWithError("mode 107h is not available");
        return false;
    }
    DisplayState.areaWidth = kWidth;
    DisplayState.areaHeight = kHeight;
    DisplayState.rowBytes = kWidth;
    DisplayState.currentBank = kNoBank;
    ChooseWindows();
    ImageHeader.colourView = 1;
    if (!EnterGraphicsMode()) {
        state.SkipWithError("the graphics library did not start");
        return false;
    }
    VideoState& video = MutableVideoState();
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&video.memory[static_cast<size_t>(y) * static_cast<size_t>(video.bytesPerLine)],
                    &screen.pixels[static_cast<size_t>(y) * kWidth], kWidth);
    return true;
}

ScreenRect WholeScreen()
{
    ScreenRect area;
    area.left = 0;
    area.top = 0;
    area.right = kWidth - 1;
    area.bottom = kHeight - 1;
    return area;
}

void GifEncode1280x1024(benchmark::State& state)
{
    if (!ShowScreen(state)) return;
    size_t bytes = 0;
    for (auto _ : state) {
        ByteSink sink = MemorySink();
        sink.memory.reserve(2u << 20);
        if (WriteGifFile(sink, WholeScreen(), TheScreen().palette) != 0) {
            state.SkipWithError("the GIF writer failed");
            break;
        }
        bytes = sink.memory.size();
        benchmark::DoNotOptimize(sink.memory.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GifEncode1280x1024)->Unit(benchmark::kMillisecond);

void JpegWrite1280x1024(benchmark::State& state)
{
    if (!ShowScreen(state)) return;
    for (auto _ : state) {
        ByteSink sink = MemorySink();
        sink.memory.reserve(1u << 20);
        if (WriteJpegFile(sink, WholeScreen(), TheScreen().palette, kJpegQuality) != 0) {
            state.SkipWithError("the JPEG writer failed");
            break;
        }
        benchmark::DoNotOptimize(sink.memory.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(JpegWrite1280x1024)->Unit(benchmark::kMillisecond);

// libjpeg compressing the screen's RGB (c x 255 / 63), made before the clock starts, as cjpeg
// would from a PPM of it: cjpeg's defaults (4:2:0, the slow exact DCT, fixed Huffman
// tables) at the same quality, into memory.
void LibjpegWrite1280x1024(benchmark::State& state)
{
    const Screen& screen = TheScreen();
    if (screen.pixels.empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    std::vector<JSAMPLE> rgb(size_t{kWidth} * kHeight * 3);
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i)
        for (int c = 0; c < 3; ++c) rgb[3 * i + c] = static_cast<JSAMPLE>(screen.palette.rgb[screen.pixels[i]][c] * 255 / 63);
    size_t bytes = 0;
    for (auto _ : state) {
        jpeg_compress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_compress(&cinfo);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&cinfo, &out, &size);
        cinfo.image_width = kWidth;
        cinfo.image_height = kHeight;
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = &rgb[size_t{cinfo.next_scanline} * kWidth * 3];
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        bytes = size;
        benchmark::DoNotOptimize(out);
        std::free(out);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(LibjpegWrite1280x1024)->Unit(benchmark::kMillisecond);

void PngEncode1280x1024(benchmark::State& state)
{
    if (!ShowScreen(state)) return;
    size_t bytes = 0;
    for (auto _ : state) {
        ByteSink sink = MemorySink();
        sink.memory.reserve(2u << 20);
        if (!WritePngFile(sink, WholeScreen(), TheScreen().palette)) {
            state.SkipWithError("the PNG writer failed");
            break;
        }
        bytes = sink.memory.size();
        benchmark::DoNotOptimize(sink.memory.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(PngEncode1280x1024)->Unit(benchmark::kMillisecond);

void KeepPngBytes(png_structp png, png_bytep bytes, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + count);
}

void IgnorePngFlush(png_structp) {}

// libpng writing the same screen into memory as pnmtopng writes an indexed picture: 8-bit
// indices with the same 256-entry palette (c x 255 / 63), libpng's own choice of filters
// and zlib's default compression, row by row.
void LibpngEncode1280x1024(benchmark::State& state)
{
    const Screen& screen = TheScreen();
    if (screen.pixels.empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].red = static_cast<png_byte>(screen.palette.rgb[i][0] * 255 / 63);
        colours[i].green = static_cast<png_byte>(screen.palette.rgb[i][1] * 255 / 63);
        colours[i].blue = static_cast<png_byte>(screen.palette.rgb[i][2] * 255 / 63);
    }
    std::vector<png_byte> row(kWidth);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(2u << 20);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            state.SkipWithError("libpng could not write the picture");
            break;
        }
        png_set_write_fn(png, &out, KeepPngBytes, IgnorePngFlush);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, 256);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            std::memcpy(row.data(), &screen.pixels[static_cast<size_t>(y) * kWidth], kWidth);
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(LibpngEncode1280x1024)->Unit(benchmark::kMillisecond);

#ifdef KALEIDON_HAVE_GIFLIB
int KeepBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + count);
    return count;
}

// giflib writing the same screen: a GIF87a file with the same 256-entry table (c x 255 / 63)
// and one image of the same pixels, row by row.
void GiflibEncode1280x1024(benchmark::State& state)
{
    const Screen& screen = TheScreen();
    if (screen.pixels.empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].Red = static_cast<GifByteType>(screen.palette.rgb[i][0] * 255 / 63);
        colours[i].Green = static_cast<GifByteType>(screen.palette.rgb[i][1] * 255 / 63);
        colours[i].Blue = static_cast<GifByteType>(screen.palette.rgb[i][2] * 255 / 63);
    }
    std::vector<GifPixelType> row(kWidth);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out;
        out.reserve(2u << 20);
        int error = 0;
        GifFileType* gif = EGifOpen(&out, KeepBytes, &error);
        ColorMapObject* map = gif ? GifMakeMapObject(256, colours) : nullptr;
        bool ok = map && EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_OK &&
                  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < kHeight; ++y) {
            std::memcpy(row.data(), &screen.pixels[static_cast<size_t>(y) * kWidth], kWidth);
            ok = EGifPutLine(gif, row.data(), kWidth) == GIF_OK;
        }
        if (gif) EGifCloseFile(gif, &error);
        if (map) GifFreeMapObject(map);
        if (!ok) {
            state.SkipWithError("giflib could not write the picture");
            break;
        }
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GiflibEncode1280x1024)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
