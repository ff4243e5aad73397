// One file's conversion: the machine made ready for a read without anyone at the keys, the
// reader run into the store with a store-only request, the stored picture taken where the
// reader would call a viewer, and the output written from it.
#include "convert/convert_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "convert/captured_picture.h"
#include "convert/gif_images.h"
#include "core/image_records.h"
#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/shell.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "readers/bmp.h"
#include "readers/byte_reader.h"
#include "readers/file_types.h"
#include "readers/gem_img.h"
#include "readers/gif.h"
#include "readers/hpgl.h"
#include "readers/iff.h"
#include "readers/jpeg.h"
#include "readers/macpaint.h"
#include "readers/pcx.h"
#include "readers/picture_capture.h"
#include "readers/png.h"
#include "readers/tga.h"
#include "readers/tiff.h"

namespace {

// The JPEG writer's own default quality.
constexpr int kJpegQuality = 75;

CapturedPicture* Target = nullptr;
bool Captured = false;

// The hand-off: the store as the reader leaves it, with the file's palette.
void TakeStoredPicture(const ViewRequest& request)
{
    CapturedPicture& picture = *Target;
    const ImageHeaderRecord& header = ImageHeader;
    const bool bits = IsTwoColourKind(header.kind);
    const int width = header.width, height = header.height;
    const int lineBytes = header.lineBytes;
    if (width <= 0 || height <= 0 || lineBytes < (bits ? (width + 7) / 8 : width)) return;
    int16_t& store = FrameStore(request);
    picture.width = width;
    picture.height = height;
    picture.twoColour = bits;
    picture.indices.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    std::vector<uint8_t> row(static_cast<size_t>(XmemEven(lineBytes)) + 4);
    int highest = 0;
    for (int y = 0; y < height; ++y) {
        XmemGetLine(row.data(), y, lineBytes, lineBytes, 0, store);
        uint8_t* out = &picture.indices[static_cast<size_t>(y) * static_cast<size_t>(width)];
        if (bits) {
            for (int x = 0; x < width; ++x) out[x] = (row[static_cast<size_t>(x / 8)] >> (7 - x % 8)) & 1;
        } else {
            std::memcpy(out, row.data(), static_cast<size_t>(width));
            highest = std::max<int>(highest, *std::max_element(out, out + width));
        }
    }
    const PictureCaptureRecord& capture = PictureCapture;
    const bool trueColour = !bits && !capture.trueColour.empty() && capture.trueWidth == width && capture.trueHeight == height;
    if (bits) {
        picture.colours = 2;
        std::memset(picture.palette[1], 255, 3);
    } else {
        picture.colours = trueColour ? 256 : highest + 1;
        // The reduction's palette is the program's own: no entry of it is the file's.
        if (trueColour) ClearFilePalette();
        for (int i = 0; i < 256; ++i) FileColour(i, picture.palette[i]);
    }
    if (trueColour) picture.rgb = capture.trueColour;
    if (trueColour && capture.fiveBitComponents)
        for (uint8_t& value : picture.rgb) value = static_cast<uint8_t>(((value >> 3) * 255 + 15) / 31);
    Captured = true;
}

void RemoveFolder(const std::string& folder)
{
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
}

// The machine as a read without a window needs it: drive C: the input's folder, T: a
// temporary folder of this conversion's own (the JPEG reader stages its rows there), the
// default settings, the fixed palettes, VESA modes offered and no front end to show or
// take keys.
bool PrepareMachine(const std::string& folder, const std::string& temp)
{
    PlatformConfig& config = MutableConfig();
    config.drives = {DriveMapping{'C', folder}, DriveMapping{'T', temp}};
    ClockStart(true);
    DosReset("");
    XmsReset(config.xmsKb);
    if (BgiActive()) BgiCloseGraph();
    ConsoleTextMode(kC80);
    std::snprintf(TempDir, sizeof TempDir, "T:\\");
    ImageHandle = IndexPageHandle = ScratchHandle = TrueColourHandle = kNoBlock;
    SetDefaultSettings();
    Settings.BeepAfterDisplay = 0;
    // Plots are drawn at the size the settings give, without the size menu.
    Settings.AutoPlot = 1;
    RunMode = 1;
    MarkedCount = 1;
    // Nobody is there to close an error box: it is kept as the reason and only beeps.
    ArrayMode = 1;
    GraphicsActive = 0;
    ImageStatus = kStatusGoingOn;
    GifPhase = kGifIdle;
    DisplayState = DisplayStateRecord{};
    ImageHeader = ImageHeaderRecord{};
    BackgroundIndex = 0;
    NoVesa = 0;
    // The drivers the program's start registers: plots are drawn through the two-colour one.
    BgiRegisterFont(kSmallFont);
    BgiRegisterFont(kTriplexFont);
    BgiRegisterDriver(kBgiCga);
    Bgi256Driver = BgiInstallUserDriver("BGI256");
    VesaGetInfo(VesaInfo);
    BuildStandardPalette(StandardPalette);
    BuildGrayRamp(GrayRampPalette);
    return true;
}

using Reader = void (*)(const ViewRequest&);

Reader ReaderFor(ReaderChoice choice)
{
    switch (choice) {
    case ReaderChoice::Pcx: return ReadPcx;
    case ReaderChoice::GemImg: return ReadGemImg;
    case ReaderChoice::MacPaint: return ReadMacPaint;
    case ReaderChoice::Tiff: return ReadTiff;
    case ReaderChoice::Iff: return ReadIff;
    case ReaderChoice::Hpgl: return PlotFileView;
    case ReaderChoice::Gif: return ReadGif;
    case ReaderChoice::Bmp: return ReadBmp;
    case ReaderChoice::Tga: return ReadTga;
    case ReaderChoice::Jpeg: return ReadJpeg;
    case ReaderChoice::Png: return ReadPng;
    case ReaderChoice::Text:
    case ReaderChoice::NotSupported: return nullptr;
    }
    return nullptr;
}

// "reduced to 1/N" when the stored picture is the file's cut by a whole factor, else the
// two sizes.
std::string ReducedRemark(int fileWidth, int fileHeight, int width, int height)
{
    const int factor = (fileWidth + width - 1) / width;
    if (factor > 1 && (fileWidth + factor - 1) / factor == width && (fileHeight + factor - 1) / factor == height)
        return "reduced to 1/" + std::to_string(factor);
    return "reduced to " + std::to_string(width) + "x" + std::to_string(height) + " from " + std::to_string(fileWidth) +
           "x" + std::to_string(fileHeight);
}

bool WriteOutput(const std::string& outputPath, const CapturedPicture& picture, ConvertFormat format)
{
    std::FILE* file = std::fopen(outputPath.c_str(), "wb");
    if (!file) return false;
    bool written = false;
    switch (format) {
    case ConvertFormat::kPng: written = WritePicturePng(file, picture); break;
    case ConvertFormat::kGif: written = WritePictureGif(file, picture); break;
    case ConvertFormat::kBmp: written = WritePictureBmp(file, picture); break;
    case ConvertFormat::kPcx: written = WritePicturePcx(file, picture); break;
    case ConvertFormat::kJpg: written = WritePictureJpeg(file, picture, kJpegQuality); break;
    case ConvertFormat::kImg: written = WritePictureImg(file, picture); break;
    }
    return std::fclose(file) == 0 && written;
}

ConvertOutcome Failed(const std::string& reason)
{
    ConvertOutcome outcome;
    outcome.kind = ConvertOutcome::Kind::kFailed;
    outcome.reason = reason;
    return outcome;
}

ConvertOutcome Skipped(const std::string& reason)
{
    ConvertOutcome outcome;
    outcome.kind = ConvertOutcome::Kind::kSkipped;
    outcome.reason = reason;
    return outcome;
}

// Long extensions of formats the readers take whose DOS aliases match no picture type
// (scan.ilbm is SCAN~1.ILB, and hp2xx's plot.hp is PLOT.HP, a text name there): the
// converter knows the host name and picks the reader by it. The viewer's own choice by the
// DOS name stays as it is; .jpeg, .jfif, .tiff and .hpgl need nothing here, since their
// aliases end in .JPE, .JFI, .TIF and .HPG.
FileDispatch DispatchByHostName(const std::filesystem::path& input, const std::string& dosName)
{
    struct LongExtension {
        const char* host;
        const char* dos;
    };
    static constexpr LongExtension kLong[] = {
        {".ilbm", "X.LBM"}, {".hgl", "X.HPG"}, {".hp", "X.HPG"},
    };
    std::string extension = input.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const LongExtension& entry : kLong)
        if (extension == entry.host) return DispatchFile(entry.dos);
    return DispatchFile(dosName.c_str());
}

}  // namespace

ConvertOutcome ConvertFile(const std::string& inputPath, const std::string& outputPath, ConvertFormat format)
{
    const std::filesystem::path input = std::filesystem::absolute(inputPath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(input, error)) return Failed("not a file");
    if (std::FILE* probe = std::fopen(input.c_str(), "rb"))
        std::fclose(probe);
    else
        return Failed("cannot be opened");

    char pattern[] = "kaleidon-convert-XXXXXX";
    const std::string tempPattern = (std::filesystem::temp_directory_path(error) / pattern).string();
    std::vector<char> tempName(tempPattern.begin(), tempPattern.end());
    tempName.push_back('\0');
    if (!mkdtemp(tempName.data())) return Failed("no temporary folder");
    const std::string temp = tempName.data();
    std::unique_ptr<const std::string, void (*)(const std::string*)> removeTemp(&temp, [](const std::string* folder) {
        RemoveFolder(*folder);
    });

    PrepareMachine(input.parent_path().string(), temp);
    const std::string dosName = DosPathOfHost(input.string());
    if (dosName.empty()) return Failed("no DOS name");
    const FileDispatch dispatch = DispatchByHostName(input, dosName);
    Reader reader = ReaderFor(dispatch.reader);
    if (!reader) return Skipped(dispatch.reader == ReaderChoice::Text ? "not a picture (text)" : "not a picture");

    ViewRequest request;
    request.imageCount = 1;
    request.imageNumber = 1;
    request.commandLineViewing = true;
    request.graphicsModeActive = true;
    request.storeOnly = true;
    std::snprintf(request.fileName, sizeof request.fileName, "%s", dosName.c_str());
    ImageHeader.kind = dispatch.kind;

    CapturedPicture picture;
    Target = &picture;
    Captured = false;
    PictureCapture = PictureCaptureRecord{};
    PictureCapture.handOff = TakeStoredPicture;
    PictureCapture.firstImageOnly = true;
    PictureCapture.keepTrueColour = true;
    const int shownBefore = RunFailure.shownCount;
    const uint32_t shortBefore = ShortReads;
    ImageSummary[1] = ImageSummaryEntry{};

    reader(request);

    PictureCapture = PictureCaptureRecord{};
    Target = nullptr;
    XmemFree(ImageHandle);
    XmemFree(ScratchHandle);
    XmemFree(TrueColourHandle);
    // A picture the reader had to complain of, or gave up on part-way, is not written: the
    // viewer shows what it could read, but a converted archive would keep the damage as if
    // it were the picture.
    const bool complained = RunFailure.shownCount != shownBefore && RunFailure.lastShown[0];
    if (complained) return Failed(RunFailure.lastShown);
    if (!Captured) return Failed("not shown");
    if (ImageStatus != kStatusGoingOn) return Failed("damaged data");
    // A plot is read up to the end of its file, where a picture file ends with its last pixel.
    if (ShortReads != shortBefore && dispatch.reader != ReaderChoice::Hpgl) return Failed("cut short");

    ConvertOutcome outcome;
    const ImageSummaryEntry& summary = ImageSummary[1];
    if (summary.width > picture.width || summary.height > picture.height)
        outcome.remarks.push_back(ReducedRemark(summary.width, summary.height, picture.width, picture.height));
    if (dispatch.reader == ReaderChoice::Gif) {
        const int images = CountGifImages(input.string());
        if (images > 1) outcome.remarks.push_back("first of " + std::to_string(images) + " images");
    }
    if (!WriteOutput(outputPath, picture, format)) {
        std::filesystem::remove(outputPath, error);
        return Failed("cannot write " + outputPath);
    }
    outcome.kind = ConvertOutcome::Kind::kConverted;
    return outcome;
}
