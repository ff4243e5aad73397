#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/config.h"
#include "platform/frontend.h"
#include "platform/mouse.h"
#include "platform/trace.h"
#include "platform/video_state.h"
#include "platform/video_palettes.h"

namespace {

// 2 MB of video memory, as the information block reports (32 units of 64 KB), plus one
// window of slack so that a window standing on the last bank never reaches past the end.
constexpr size_t kVideoMemoryBytes = 2u << 20;
constexpr size_t kWindowBytes = 0x10000;
constexpr uint16_t kTotalMemory64k = kVideoMemoryBytes / kWindowBytes;

// BIOS-owned memory the information block points into: the OEM string and mode list.
constexpr uint32_t kRomLinear = 0xC0000;
constexpr uint16_t kRomSegment = 0xC000;
constexpr uint16_t kOemOffset = 0x0100;
constexpr uint16_t kModeListOffset = 0x0200;

struct Geometry {
    uint16_t mode;
    uint16_t width, height;
    uint8_t planes, bits, memoryModel;
};
constexpr Geometry kVesaGeometry[] = {
    {0x100, 640, 400, 1, 8, 4},   {0x101, 640, 480, 1, 8, 4},   {0x102, 800, 600, 4, 4, 3},
    {0x103, 800, 600, 1, 8, 4},   {0x104, 1024, 768, 4, 4, 3},  {0x105, 1024, 768, 1, 8, 4},
    {0x106, 1280, 1024, 4, 4, 3}, {0x107, 1280, 1024, 1, 8, 4},
};

struct Adapter {
    VideoState state;
    VesaWindowLayout layout;
    uint16_t windowPosition[2] = {0, 0};
    std::array<uint8_t, 0x8000> rom{};
    bool defaultPaletteLoading = true;
    uint8_t dacWriteIndex = 0, dacWriteComponent = 0;
    uint8_t dacReadIndex = 0, dacReadComponent = 0;
    bool retrace = false;
};

Adapter& A()
{
    // Initialised at compile time: the text memory and the ROM (96 KB of zeros) stay
    // untouched pages until used, and the frame buffer is mapped at the first call.
    constinit static Adapter adapter;
    if (adapter.state.memory.empty()) adapter.state.memory.Reset(kVideoMemoryBytes + kWindowBytes);
    return adapter;
}

// Where nothing answers: reads give FFh, writes vanish.
std::array<uint8_t, kWindowBytes> openBusRead = [] {
    std::array<uint8_t, kWindowBytes> bus{};
    bus.fill(0xFF);
    return bus;
}();
std::array<uint8_t, kWindowBytes> openBusWrite{};

const Geometry* FindGeometry(uint16_t mode)
{
    for (const Geometry& g : kVesaGeometry)
        if (g.mode == mode) return &g;
    return nullptr;
}

bool AdapterListsMode(uint16_t mode)
{
    const PlatformConfig& config = Config();
    if (!config.vesaPresent) return false;
    return std::find(config.vesaModes.begin(), config.vesaModes.end(), mode) != config.vesaModes.end();
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void BuildRom()
{
    Adapter& a = A();
    a.rom.fill(0);
    static const char kOem[] = "KALEIDON emulated VGA/VESA adapter";
    std::memcpy(a.rom.data() + kOemOffset, kOem, sizeof kOem);
    uint8_t* list = a.rom.data() + kModeListOffset;
    size_t n = 0;
    for (uint16_t mode : Config().vesaModes) Put16(list + 2 * n++, mode);
    Put16(list + 2 * n, 0xFFFF);
}

void TraceMode()
{
    const VideoState& s = A().state;
    if (s.kind == ScreenKind::text) TraceLine("mode text");
    else TraceLine("mode 0x%x", s.mode);
}

void LoadDefaultPalette(ScreenKind kind)
{
    Adapter& a = A();
    if (!a.defaultPaletteLoading) return;
    if (kind == ScreenKind::indexed) {
        BuildVga256Palette(a.state.dac.data());
        for (int i = 0; i < 16; ++i) a.state.paletteRegisters[i] = static_cast<uint8_t>(i);
    } else {
        BuildEga64Palette(a.state.dac.data());
        static constexpr uint8_t kText[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
        for (int i = 0; i < 16; ++i)
            a.state.paletteRegisters[i] = kind == ScreenKind::mono ? (i ? 0x3F : 0) : kText[i];
    }
    a.state.paletteRegisters[16] = 0;
}

void EnterMode(ScreenKind kind, uint16_t mode, bool vesa, int width, int height, int bytesPerLine, bool keepMemory)
{
    Adapter& a = A();
    VideoState& s = a.state;
    s.kind = kind;
    s.mode = mode;
    s.vesaMode = vesa;
    s.width = width;
    s.height = height;
    s.bytesPerLine = bytesPerLine;
    a.windowPosition[0] = a.windowPosition[1] = 0;
    if (!keepMemory) {
        s.memory.Clear();
        // The visible frame is about to be drawn: its pages in one call.
        if (kind != ScreenKind::text) s.memory.Prefault(0, static_cast<size_t>(height) * static_cast<size_t>(bytesPerLine));
        for (size_t i = 0; i < s.textMemory.size(); i += 2) {
            s.textMemory[i] = ' ';
            s.textMemory[i + 1] = 0x07;
        }
    }
    if (kind == ScreenKind::text) {
        s.cursorColumn = s.cursorRow = 0;
        s.cursorVisible = true;
        s.cursorBlock = false;
    }
    LoadDefaultPalette(kind);
    MarkScreenChanged();
    TraceMode();
    MouseVideoModeChanged(kind == ScreenKind::text ? 640 : width, kind == ScreenKind::text ? 200 : height,
                          kind == ScreenKind::text);
}

// The window mapped at `segment` that allows the access (bit 1 read, bit 2 write), or -1.
int WindowAt(uint16_t segment, uint8_t accessBit)
{
    const VesaWindowLayout& l = A().layout;
    if ((l.attributesA & 1) && (l.attributesA & accessBit) && l.segmentA == segment) return 0;
    if ((l.attributesB & 1) && (l.attributesB & accessBit) && l.segmentB == segment) return 1;
    return -1;
}

uint8_t* WindowMemory(uint16_t segment, uint8_t accessBit)
{
    Adapter& a = A();
    VideoState& s = a.state;
    if (s.kind == ScreenKind::text) return segment == kTextSegment ? s.textMemory.data() : nullptr;
    if (!s.vesaMode) return segment == kVideoSegment ? s.memory.data() : nullptr;
    int window = WindowAt(segment, accessBit);
    if (window < 0) return nullptr;
    size_t base = static_cast<size_t>(a.windowPosition[window]) * a.layout.granularityKb * 1024u;
    return s.memory.data() + base;
}

}  // namespace

const VideoState& CurrentVideoState() { return A().state; }
VideoState& MutableVideoState() { return A().state; }
void MarkScreenChanged() { ++A().state.generation; }

void VideoSetMode(uint8_t mode)
{
    bool keep = mode & 0x80;
    uint8_t number = mode & 0x7F;
    if (number == kTextMode || number == 0x02) EnterMode(ScreenKind::text, kTextMode, false, 640, 400, 160, keep);
    else if (number == kMode13h) EnterMode(ScreenKind::indexed, kMode13h, false, 320, 200, 320, keep);
    else if (number == kMono640Mode) EnterMode(ScreenKind::mono, kMono640Mode, false, 640, 480, 80, keep);
    else if (number >= 0x14) EnterMode(ScreenKind::mono, number, false, 800, 600, 100, keep);
}

uint8_t VideoGetMode() { return static_cast<uint8_t>(A().state.mode); }

uint16_t VesaGetInfo(uint8_t info[256])
{
    if (!Config().vesaPresent) return 0x4F00 & 0xFF00;   // AL unchanged: no VESA BIOS
    BuildRom();
    std::memset(info, 0, 256);
    std::memcpy(info, "VESA", 4);
    Put16(info + 4, 0x0102);
    Put16(info + 6, kOemOffset);
    Put16(info + 8, kRomSegment);
    Put16(info + 14, kModeListOffset);
    Put16(info + 16, kRomSegment);
    Put16(info + 18, kTotalMemory64k);
    return kVesaOk;
}

uint16_t VesaGetModeInfo(uint16_t mode, uint8_t info[256])
{
    if (!Config().vesaPresent) return 0x4F01 & 0xFF00;
    const Geometry* g = FindGeometry(mode & 0x1FF);
    if (!g || !AdapterListsMode(g->mode)) return kVesaFailed;
    const VesaWindowLayout& l = A().layout;
    std::memset(info, 0, 256);
    Put16(info + 0, 0x001B);              // supported, extended info, colour, graphics
    info[2] = l.attributesA;
    info[3] = l.attributesB;
    Put16(info + 4, l.granularityKb);
    Put16(info + 6, l.sizeKb);
    Put16(info + 8, l.segmentA);
    Put16(info + 10, l.segmentB);
    Put16(info + 16, static_cast<uint16_t>(g->planes == 1 ? g->width : g->width / 8));
    Put16(info + 18, g->width);
    Put16(info + 20, g->height);
    info[22] = 8;
    info[23] = 16;
    info[24] = g->planes;
    info[25] = g->bits;
    info[26] = 1;
    info[27] = g->memoryModel;
    info[29] = static_cast<uint8_t>(kVideoMemoryBytes / (static_cast<size_t>(g->width) * g->height) - 1);
    info[30] = 1;
    return kVesaOk;
}

uint16_t VesaSetMode(uint16_t mode)
{
    if (!Config().vesaPresent) return 0x4F02 & 0xFF00;
    bool keep = mode & 0x8000;
    uint16_t number = mode & 0x1FF;
    if (number < 0x100) {
        VideoSetMode(static_cast<uint8_t>(number | (keep ? 0x80 : 0)));
        return kVesaOk;
    }
    const Geometry* g = FindGeometry(number);
    // Only the packed-pixel modes are emulated; the planar ones are listed but refuse.
    if (!g || !AdapterListsMode(number) || g->memoryModel != 4) return kVesaFailed;
    EnterMode(ScreenKind::indexed, number, true, g->width, g->height, g->width, keep);
    return kVesaOk;
}

uint16_t VesaGetMode(uint16_t* mode)
{
    if (!Config().vesaPresent) return 0x4F03 & 0xFF00;
    *mode = A().state.mode;
    return kVesaOk;
}

uint16_t VesaSetWindow(uint8_t window, uint16_t position)
{
    if (!Config().vesaPresent) return 0x4F05 & 0xFF00;
    Adapter& a = A();
    if (window > 1 || !a.state.vesaMode) return kVesaFailed;
    uint8_t attributes = window == 0 ? a.layout.attributesA : a.layout.attributesB;
    if (!(attributes & 1)) return kVesaFailed;
    size_t base = static_cast<size_t>(position) * a.layout.granularityKb * 1024u;
    if (base >= kVideoMemoryBytes) return kVesaFailed;
    a.windowPosition[window] = position;
    return kVesaOk;
}

uint16_t VesaGetWindow(uint8_t window, uint16_t* position)
{
    if (!Config().vesaPresent) return 0x4F05 & 0xFF00;
    if (window > 1) return kVesaFailed;
    *position = A().windowPosition[window];
    return kVesaOk;
}

const uint8_t* FarPointer(uint32_t segmentOffset, size_t* available)
{
    uint32_t linear = (segmentOffset >> 16) * 16 + (segmentOffset & 0xFFFF);
    if (linear < kRomLinear || linear >= kRomLinear + A().rom.size()) {
        if (available) *available = 0;
        return nullptr;
    }
    if (available) *available = kRomLinear + A().rom.size() - linear;
    return A().rom.data() + (linear - kRomLinear);
}

uint8_t* VideoWriteWindow(uint16_t segment)
{
    uint8_t* memory = WindowMemory(segment, 4);
    return memory ? memory : openBusWrite.data();
}

const uint8_t* VideoReadWindow(uint16_t segment)
{
    const uint8_t* memory = WindowMemory(segment, 2);
    return memory ? memory : openBusRead.data();
}

void PortWrite(uint16_t port, uint8_t value)
{
    Adapter& a = A();
    switch (port) {
    case 0x3C7: a.dacReadIndex = value; a.dacReadComponent = 0; break;
    case 0x3C8: a.dacWriteIndex = value; a.dacWriteComponent = 0; break;
    case 0x3C9:
        a.state.dac[a.dacWriteIndex * 3 + a.dacWriteComponent] = value & 0x3F;
        if (++a.dacWriteComponent == 3) {
            a.dacWriteComponent = 0;
            ++a.dacWriteIndex;
            MarkScreenChanged();
        }
        break;
    default: break;
    }
}

uint8_t PortRead(uint16_t port)
{
    Adapter& a = A();
    switch (port) {
    case 0x3C9: {
        uint8_t value = a.state.dac[a.dacReadIndex * 3 + a.dacReadComponent];
        if (++a.dacReadComponent == 3) {
            a.dacReadComponent = 0;
            ++a.dacReadIndex;
        }
        return value;
    }
    case 0x3DA:
        // Retrace comes and goes with every read: a "wait for the end of retrace, then for
        // its start" loop takes two reads whatever the speed of the host.
        a.retrace = !a.retrace;
        return a.retrace ? 0x09 : 0x00;
    case 0x3C8: return a.dacWriteIndex;
    default: return 0xFF;
    }
}

void DisableInterrupts() {}
void EnableInterrupts() { ActiveFrontEnd().KeepAlive(); }

void VideoSetPaletteRegisters(const uint8_t registers[17])
{
    for (int i = 0; i < 17; ++i) A().state.paletteRegisters[i] = registers[i] & 0x3F;
    MarkScreenChanged();
}

void VideoGetPaletteRegisters(uint8_t registers[17])
{
    for (int i = 0; i < 17; ++i) registers[i] = A().state.paletteRegisters[i];
}

void VideoSetDacBlock(uint16_t first, uint16_t count, const uint8_t* rgb)
{
    for (uint32_t i = 0; i < count && first + i < 256u; ++i)
        for (int c = 0; c < 3; ++c) A().state.dac[(first + i) * 3 + c] = rgb[i * 3 + c] & 0x3F;
    MarkScreenChanged();
}

void VideoGetDacBlock(uint16_t first, uint16_t count, uint8_t* rgb)
{
    for (uint32_t i = 0; i < count && first + i < 256u; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = A().state.dac[(first + i) * 3 + c];
}

void VideoSumToGray(uint16_t first, uint16_t count)
{
    for (uint32_t i = 0; i < count && first + i < 256u; ++i) {
        uint8_t* entry = A().state.dac.data() + (first + i) * 3;
        unsigned gray = (30u * entry[0] + 59u * entry[1] + 11u * entry[2] + 50u) / 100u;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(std::min(gray, 63u));
    }
    MarkScreenChanged();
}

void VideoDefaultPaletteLoading(uint8_t al) { A().defaultPaletteLoading = al == 0; }

void VideoConfigureWindows(const VesaWindowLayout& layout)
{
    VesaWindowLayout checked = layout;
    if (checked.granularityKb == 0) checked.granularityKb = 64;
    if (checked.sizeKb == 0 || checked.sizeKb > 64) checked.sizeKb = 64;
    A().layout = checked;
    A().windowPosition[0] = A().windowPosition[1] = 0;
}
