#include "core/display_state.h"

#include "platform/video.h"
#include "core/image_records.h"

DisplayStateRecord DisplayState;
UiColourSet UiColours;

const VesaMode VesaModes[kVesaModeCount] = {
    {kMode13, 320, 200, 256, 0, "   13h    320x200x256  "},
    {kMode100, 640, 400, 256, 1, "  100h    640x400x256  "},
    {kMode101, 640, 480, 256, 2, "  101h    640x480x256  "},
    {kMode103, 800, 600, 256, 3, "  103h    800x600x256  "},
    {kMode105, 1024, 768, 256, 4, "  105h    1024x768x256 "},
    {kMode107, 1280, 1024, 256, 5, "  107h    1280x1024x256"},
    {kModeMono640, 640, 480, 2, -1, " Std VGA  640x480x2    "},
    {kModeMono800, 800, 600, 2, -1, "SuperVGA  800x600x2    "},
};

namespace {

// The geometry the program trusts for each VESA mode, whatever the BIOS reports.
struct ModeGeometry {
    uint16_t mode;
    uint16_t width, height;
    uint8_t planes, bits, banks, memoryModel;
};
constexpr ModeGeometry kModeDefaults[] = {
    {0x100, 640, 400, 1, 8, 1, kPackedPixelModel}, {0x101, 640, 480, 1, 8, 1, kPackedPixelModel},
    {0x102, 800, 600, 4, 4, 1, kPlanarModel},      {0x103, 800, 600, 1, 8, 1, kPackedPixelModel},
    {0x104, 1024, 768, 4, 4, 1, kPlanarModel},     {0x105, 1024, 768, 1, 8, 1, kPackedPixelModel},
    {0x106, 1280, 1024, 4, 4, 1, kPlanarModel},    {0x107, 1280, 1024, 1, 8, 1, kPackedPixelModel},
};
// Any other mode: a geometry no search can match.
constexpr ModeGeometry kUnknownMode = {0, 320, 200, 0, 0, 0, 0xFF};

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Mode 13h, and any mode without a VESA BIOS behind it: linear 320 x 200 at A000h,
// treated as one 64 KB window.
ModeInfo Mode13Info()
{
    ModeInfo info;
    info.attributes = 1;
    info.windowAAttributes = 0x07;
    info.windowBAttributes = 0;
    info.granularityKb = 64;
    info.windowSizeKb = 64;
    info.windowASegment = kVideoSegment;
    info.windowBSegment = 0;
    info.bytesPerScanLine = 320;
    info.xResolution = 320;
    info.yResolution = 200;
    info.planes = 1;
    info.bitsPerPixel = 8;
    info.banks = 1;
    info.memoryModel = kPackedPixelModel;
    info.bankSize = 0;
    return info;
}

}  // namespace

int Bgi256ModeOf(uint16_t mode)
{
    for (const VesaMode& m : VesaModes)
        if (m.number == mode && m.bgiMode >= 0) return m.bgiMode;
    return 0;
}

bool FetchModeInfo(uint16_t mode, ModeInfo& info)
{
    if (mode == kMode13) {
        info = Mode13Info();
        return true;
    }
    uint8_t block[256] = {};
    if (VesaGetModeInfo(mode, block) != kVesaOk) {
        info = Mode13Info();
        return false;
    }
    info.attributes = Word(block + 0);
    info.windowAAttributes = block[2];
    info.windowBAttributes = block[3];
    info.granularityKb = Word(block + 4);
    info.windowSizeKb = Word(block + 6);
    info.windowASegment = Word(block + 8);
    info.windowBSegment = Word(block + 10);
    info.bytesPerScanLine = Word(block + 16);
    info.xResolution = Word(block + 18);
    info.yResolution = Word(block + 20);
    info.planes = block[24];
    info.bitsPerPixel = block[25];
    info.banks = block[26];
    info.memoryModel = block[27];
    info.bankSize = 0;
    if (info.attributes != 0) {
        const ModeGeometry* geometry = &kUnknownMode;
        for (const ModeGeometry& g : kModeDefaults)
            if (g.mode == mode) geometry = &g;
        info.xResolution = geometry->width;
        info.yResolution = geometry->height;
        info.planes = geometry->planes;
        info.bitsPerPixel = geometry->bits;
        info.banks = geometry->banks;
        info.memoryModel = geometry->memoryModel;
    }
    // A block without window facts would divide by zero below: take the 64 KB window.
    if (info.windowSizeKb == 0 || info.windowSizeKb > 64) info.windowSizeKb = 64;
    if (info.granularityKb == 0 || info.granularityKb > info.windowSizeKb) info.granularityKb = info.windowSizeKb;
    return true;
}

uint32_t WindowBytes()
{
    uint32_t kb = DisplayState.info.windowSizeKb;
    return (kb == 0 || kb > 64 ? 64u : kb) * 1024u;
}

void ChooseWindows()
{
    const ModeInfo& info = DisplayState.info;
    DisplayStateRecord& d = DisplayState;
    constexpr uint8_t kPresent = 1, kReadable = 2, kWritable = 4;
    auto has = [](uint8_t attributes, uint8_t bits) { return (attributes & bits) == bits; };
    if (has(info.windowAAttributes, kPresent | kWritable)) {
        d.writeWindow = 0;
        d.writeSegment = info.windowASegment;
    } else if (has(info.windowBAttributes, kPresent | kWritable)) {
        d.writeWindow = 1;
        d.writeSegment = info.windowBSegment;
    } else {
        d.writeWindow = 0;
        d.writeSegment = kVideoSegment;
    }
    if (!has(info.windowAAttributes, kPresent | kReadable) && has(info.windowBAttributes, kPresent | kReadable)) {
        d.readWindow = 1;
        d.readSegment = info.windowBSegment;
    } else {
        d.readWindow = 0;
        d.readSegment = info.windowASegment ? info.windowASegment : kVideoSegment;
    }
    if (d.mode == kMode13) d.writeSegment = d.readSegment = kVideoSegment;
}

void SetBank(int window, int bank)
{
    if (DisplayState.mode == kMode13 || ImageHeader.colourView == 0) return;
    const ModeInfo& info = DisplayState.info;
    uint32_t granularity = info.granularityKb ? info.granularityKb : 64;
    uint32_t position = static_cast<uint32_t>(bank) * info.windowSizeKb / granularity;
    VesaSetWindow(static_cast<uint8_t>(window), static_cast<uint16_t>(position));
}

void SwitchBank(int bank)
{
    if (bank == DisplayState.currentBank) return;
    SetBank(DisplayState.writeWindow, bank);
    SetBank(DisplayState.readWindow, bank);
    DisplayState.currentBank = static_cast<int16_t>(bank);
}
