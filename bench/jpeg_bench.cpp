// Showing a 1280 x 1024 JPEG photograph: the JPEG reader from the file to the 256-colour
// image store with the default palette setting (Opt/Dith): libjpeg into the staging store
// and the TGA header file, then the TGA stage's counting pass, palette choice and error
// diffusion into the store. The viewer is left out. Its peer (bench/compare) is djpeg
// quantizing the same file to 256 colours with Floyd-Steinberg dithering; the picture is
// made by jpeg_bench_picture.py, here and in the peer's set-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/process_state.h"
#include "core/settings.h"
#include "colour/colour_reduction.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "readers/jpeg_read.h"
#include "readers/reader_frame.h"
#include "readers/tga_read.h"

#include "bench_input.h"

namespace {

// The picture, made once per run; empty when Pillow is missing.
const std::filesystem::path& PictureFolder()
{
    static const BenchInput input("jpeg", "jpeg_bench_picture.py", "PIC.JPG");
    return input.folder();
}

// The TGA stage as the frame runs it, without the viewer: header, store, decoding.
bool TgaStage(const ViewRequest& request)
{
    Tga = TgaRead{};
    Tga.jpegStage = true;
    ImageHeader.kind = ImageKind::Jpeg;
    const ReaderFormat& format = TgaFormat();
    ReaderContext context(request);
    if (!ByteReaderOpen(context.file, request.fileName) || !format.readHeader(context)) return false;
    if (!FrameOpenStore(request, context.height, context.lineBytes)) return false;
    ImageHeader.width = context.width;
    ImageHeader.height = context.height;
    ImageHeader.lineBytes = context.lineBytes;
    ProgressSetup(request, context.height);
    format.decodeImage(context);
    return ImageStatus == kStatusGoingOn;
}

void JpegShow1280x1024(benchmark::State& state)
{
    if (PictureFolder().empty()) {
        state.SkipWithError("python3-pil is not installed");
        return;
    }
    MutableConfig().drives = {DriveMapping{'C', PictureFolder().string()}};
    MutableConfig().vesaModes = {0x100, 0x101, 0x103, 0x105, 0x107};
    DosReset("");
    XmsReset(MutableConfig().xmsKb);
    VesaGetInfo(VesaInfo);
    NoVesa = 0;
    std::snprintf(TempDir, sizeof TempDir, "C:\\");
    SetDefaultSettings();
    BuildStandardPalette(StandardPalette);
    ImageHandle = TrueColourHandle = kNoBlock;

    ViewRequest request;
    request.imageCount = 1;
    request.graphicsModeActive = true;
    request.commandLineViewing = true;
    std::snprintf(request.fileName, sizeof request.fileName, "C:\\PIC.JPG");
    ViewRequest stage = request;
    std::snprintf(stage.fileName, sizeof stage.fileName, "C:\\KLJPEG.TGA");

    for (auto _ : state) {
        ImageStatus = kStatusGoingOn;
        ImageHeader.kind = ImageKind::Jpeg;
        JpegDecompress(request, stage.fileName);
        bool shown = ImageStatus == kStatusGoingOn && TgaStage(stage);
        XmemFree(ImageHandle);
        XmemFree(TrueColourHandle);
        if (!shown || ImageHeader.width != 1280 || ImageHeader.height != 1024) {
            state.SkipWithError("the picture was not read");
            break;
        }
    }
    DosDelete(stage.fileName);
    state.SetItemsProcessed(state.iterations() * 1280 * 1024);
}
BENCHMARK(JpegShow1280x1024)->Unit(benchmark::kMillisecond);

}  // namespace
