// Decoding a 1280 x 1024 picture of 256 colours from a GIF file into the line store, the
// way the GIF reader does it (LZW line by line, through the pixel map, into the store),
// against giflib reading the same file into memory. The picture is a gradient with noise,
// made with Pillow when the benchmarks start, so the LZW table fills and resets as it does
// for photographs rather than for flat drawings.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "display/xmem_store.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/xms.h"
#include "readers/byte_reader.h"
#include "readers/gif_lzw.h"
#include "readers/reader_frame.h"

#ifdef KALEIDON_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// The test picture, made once per run in a folder of its own; empty when Pillow is missing.
const std::filesystem::path& PictureFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("kaleidon-gif-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::string script = (dir / "make.py").string();
        std::ofstream(script) << "import sys, random\n"
                                 "from PIL import Image\n"
                                 "w, h = 1280, 1024\n"
                                 "rnd = random.Random(7)\n"
                                 "noise = rnd.randbytes(w * h)\n"
                                 "px = bytes(((x * 3 // 16 + y // 5 + (noise[y * w + x] & 15)) & 255)\n"
                                 "           for y in range(h) for x in range(w))\n"
                                 "im = Image.frombytes('P', (w, h), px)\n"
                                 "im.putpalette([c for i in range(256) for c in (i, 255 - i, (i * 7) & 255)])\n"
                                 "im.save(sys.argv[1], interlace=False)\n";
        std::string command = "/usr/bin/python3 '" + script + "' '" + (dir / "BENCH.GIF").string() + "'";
        if (std::system(command.c_str()) != 0) return std::filesystem::path();
        return dir;
    }();
    return folder;
}

struct FolderCleanup {
    ~FolderCleanup()
    {
        std::error_code ignored;
        if (!PictureFolder().empty()) std::filesystem::remove_all(PictureFolder(), ignored);
    }
} cleanup;

// The first image's descriptor and code size byte, read past the header, the global table
// and any extensions; false when the file is not as expected.
bool FindImage(ByteReader& file, int& width, int& height, int& codeSize)
{
    uint8_t header[13];
    if (!ReadExact(file, header, sizeof header)) return false;
    if (header[10] & 0x80) SkipBytes(file, static_cast<size_t>(3 * (2 << (header[10] & 7))));
    for (;;) {
        int introducer = ReadByte(file);
        if (introducer == 0x2C) break;
        if (introducer != 0x21 || ReadByte(file) < 0) return false;
        for (int count; (count = ReadByte(file)) > 0;) SkipBytes(file, static_cast<size_t>(count));
    }
    uint8_t descriptor[9];
    if (!ReadExact(file, descriptor, sizeof descriptor) || (descriptor[8] & 0xC0) != 0) return false;
    width = GetLe16(descriptor + 4);
    height = GetLe16(descriptor + 6);
    codeSize = ReadByte(file);
    return true;
}

void GifDecode1280x1024(benchmark::State& state)
{
    if (PictureFolder().empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    MutableConfig().drives = {DriveMapping{'C', PictureFolder().string()}};
    DosReset("");
    XmsReset(MutableConfig().xmsKb);
    int16_t store = kNoBlock;
    if (XmemOpen(kWidth * kHeight, &store) != 1) {
        state.SkipWithError("no store");
        return;
    }
    static LzwDecoder decoder;
    static uint8_t line[kMaxLineBytes + 4], mapped[kMaxLineBytes + 4], pixelMap[256];
    for (int p = 0; p < 256; ++p) pixelMap[p] = static_cast<uint8_t>(p);
    for (auto _ : state) {
        ByteReader file;
        int width = 0, height = 0, codeSize = 0;
        if (!ByteReaderOpen(file, "C:\\BENCH.GIF") || !FindImage(file, width, height, codeSize) ||
            width != kWidth || height != kHeight || LzwStart(decoder, file, codeSize) != kGifOk) {
            state.SkipWithError("the picture cannot be read");
            break;
        }
        for (int row = 0; row < height; ++row) {
            if (LzwReadLine(decoder, line, static_cast<size_t>(width)) != kGifOk) {
                state.SkipWithError("the picture data are bad");
                break;
            }
            for (int x = 0; x < width; ++x) mapped[x] = pixelMap[line[x]];
            StoreWriteSpan(mapped, store, width, row, 0, width);
        }
        LzwFinish(decoder);
    }
    XmemFree(store);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GifDecode1280x1024)->Unit(benchmark::kMillisecond);

#ifdef KALEIDON_HAVE_GIFLIB
void GiflibDecode1280x1024(benchmark::State& state)
{
    if (PictureFolder().empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    std::string path = (PictureFolder() / "BENCH.GIF").string();
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
            if (gif) DGifCloseFile(gif, &error);
            state.SkipWithError("giflib cannot read the picture");
            break;
        }
        benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits);
        DGifCloseFile(gif, &error);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(GiflibDecode1280x1024)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
