// The graphics library's start and end: driver registration, initgraph / closegraph, the
// error result and the settings calls.
#include <cctype>
#include <cstring>
#include <iterator>

#include "platform/bgi.h"
#include "platform/bgi_internal.h"
#include "platform/video.h"
#include "platform/video_state.h"

namespace bgi {

// Keeps the one graphics state that the drawing code shares and takes it from driver registration
// through start, settings and close. A driver has to be registered or installed before
// BgiInitGraph, which has StartMode set the video mode and record the screen layout, then marks
// the state active, resets the settings and clears the screen. Drawing calls pass through
// BeginDrawing, which refuses them while the state is inactive. Settings calls mostly just store
// values that later drawing reads, and errors wait in the shared result until BgiGraphResult
// collects them.
Graph& G()
{
    static Graph graph;
    return graph;
}

bool BeginDrawing()
{
    Graph& g = G();
    if (!g.active) {
        g.result = kGrNoInitGraph;
        return false;
    }
    if (g.surface == Surface::banked) {
        // The program switches banks itself between our calls: start from where the
        // windows really stand.
        for (uint8_t window = 0; window < 2; ++window) {
            uint16_t position = 0;
            // MoveWindow skips the bank switch when the recorded position already matches, so a
            // stale record would send pixels to the wrong bank. A window whose query fails keeps
            // its last recorded position.
            if (VesaGetWindow(window, &position) == kVesaOk) g.windowPosition[window] = position;
        }
    }
    return true;
}

void EndDrawing() { MarkScreenChanged(); }

int MaxColour() { return G().surface == Surface::mono ? 1 : 255; }

uint8_t PixelValue(int colour)
{
    if (G().surface == Surface::mono) return colour != 0 ? 1 : 0;
    // Only the low eight bits survive: 300 becomes 44 and -1 becomes 255.
    return static_cast<uint8_t>(colour);
}

// The surface must be set first, because MaxColour takes the default colours from it: 1 in the
// two-colour mode, otherwise 255. Registrations, screen layout and the pending result are left
// alone.
void ResetDrawingState()
{
    Graph& g = G();
    g.colour = MaxColour();
    g.bkColour = 0;
    g.fillPattern = kSolidFill;
    g.fillColour = MaxColour();
    g.writeMode = kCopyPut;
    g.lineStyle = kSolidLine;
    g.userLinePattern = 0xFFFF;
    g.thickness = kNormWidth;
    g.x = g.y = 0;
    g.font = kDefaultFont;
    g.direction = kHorizDir;
    g.charSize = 1;
    g.multX = g.divX = g.multY = g.divY = 1;
    g.hJustify = kLeftText;
    g.vJustify = kTopText;
}

}  // namespace bgi

using namespace bgi;

namespace {

// Reads a little-endian word byte by byte, so p needs no alignment: 0x80, 0x02 gives 0x0280, which
// is 640.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The modes of the BGI256 driver, by driver mode number.
constexpr uint16_t kBgi256Modes[] = {0x13, 0x100, 0x101, 0x103, 0x105, 0x107};

// Sets up a VESA mode as the driver does: the mode information block tells which window
// writes and which reads, where they sit, their size and step, and the line length.
int EnterVesaMode(uint16_t mode)
{
    uint8_t info[256] = {};
    uint16_t ax = VesaGetModeInfo(mode, info);
    if ((ax & 0xFF) != 0x4F) return kGrNotDetected;        // no VESA BIOS at all
    if (ax != kVesaOk) return kGrInvalidMode;
    uint16_t attributes = Get16(info);
    uint8_t bitsPerPixel = info[25], memoryModel = info[27];
    int width = Get16(info + 18), height = Get16(info + 20), bytesPerLine = Get16(info + 16);
    // The banked drawing code needs a supported mode (attribute bit 0) with one byte per pixel in
    // packed layout (model 4). A line may be longer than the width because of padding, but not
    // shorter, or rows would overlap.
    if (!(attributes & 1) || bitsPerPixel != 8 || memoryModel != 4 || width <= 0 || height <= 0 ||
        bytesPerLine < width)
        return kGrInvalidMode;
    uint8_t attributesA = info[2];
    uint16_t granularityKb = Get16(info + 4), sizeKb = Get16(info + 6);
    // MapPiece divides by both sizes, so neither may stay zero. A block reporting 0 for both ends
    // up with a 64 KB window moving in 64 KB steps.
    if (sizeKb == 0 || sizeKb > 64) sizeKb = 64;
    if (granularityKb == 0 || granularityKb > sizeKb) granularityKb = sizeKb;
    // The mode is switched only after the checks, and the shared state is written only after the
    // switch succeeds, so a failure leaves the old layout fields untouched.
    if (VesaSetMode(mode) != kVesaOk) return kGrInvalidMode;

    Graph& g = G();
    g.surface = Surface::banked;
    g.vesaMode = mode;
    g.width = width;
    g.height = height;
    g.bytesPerLine = bytesPerLine;
    // Bit 0 says window A exists, bit 1 that it can be read, bit 2 that it can be written. With
    // attributes 7, A does both; with 3, A reads and B writes.
    g.writeWindow = (attributesA & 0x05) == 0x05 ? 0 : 1;
    g.readWindow = (attributesA & 0x03) == 0x03 ? 0 : 1;
    g.writeSegment = Get16(info + 8 + 2 * g.writeWindow);
    g.readSegment = Get16(info + 8 + 2 * g.readWindow);
    g.windowBytes = sizeKb * 1024u;
    g.granularityBytes = granularityKb * 1024u;
    g.windowPosition[0] = g.windowPosition[1] = 0;
    return kGrOk;
}

// For frames that fit in one 64 KB segment (320 x 200 takes 64000 bytes, 80 x 480 takes 38400), so
// MapPiece adds the address straight to the segment and no bank is moved.
void EnterLinearMode(Surface surface, uint8_t biosMode, int width, int height, int bytesPerLine)
{
    VideoSetMode(biosMode);
    Graph& g = G();
    g.surface = surface;
    g.vesaMode = 0;
    g.width = width;
    g.height = height;
    g.bytesPerLine = bytesPerLine;
    g.writeWindow = g.readWindow = 0;
    g.writeSegment = g.readSegment = kVideoSegment;
    g.windowBytes = g.granularityBytes = 0x10000;
}

// Returns an error code without storing it; BgiInitGraph passes it on. Registration is checked
// before the mode number, so an unregistered driver is reported first even when the mode is wrong
// too.
int StartMode(int driver, int mode)
{
    Graph& g = G();
    if (driver == kBgiCga || driver == kBgiMcga) {
        if (!g.cgaDriverRegistered) return kGrFileNotFound;
        // Of the CGA/MCGA modes, this adapter has only the MCGA's 640 x 480 two-colour one.
        if (driver != kBgiMcga || mode != kBgiMcgaHigh) return kGrInvalidMode;
        // Eight pixels share a byte, so a row of 640 takes 80 bytes.
        EnterLinearMode(Surface::mono, kMono640Mode, 640, 480, 80);
        return kGrOk;
    }
    if (driver == kBgi256) {
        if (!g.bgi256Installed) return kGrInvalidDriver;
        if (mode < 0 || mode >= static_cast<int>(std::size(kBgi256Modes))) return kGrInvalidMode;
        if (mode == 0) {
            EnterLinearMode(Surface::linear, kMode13h, 320, 200, 320);
            return kGrOk;
        }
        return EnterVesaMode(kBgi256Modes[mode]);
    }
    return kGrInvalidDriver;
}

}  // namespace

int BgiInstallUserDriver(const char* name)
{
    // Only the one user driver is linked in; its name may come with the file extension.
    const char* wanted = "BGI256";
    // A null name counts as length 0 and so fails the match.
    size_t length = name ? std::strlen(name) : 0;
    bool matches = length == 6 || (length == 10 && std::strcmp(name + 6, ".BGI") == 0) ||
                   (length == 10 && std::strcmp(name + 6, ".bgi") == 0);
    // Runs only when the length is 6 or 10, so name[i] stays inside the string. These six
    // characters match in either case, while the extension must be all capitals or all small
    // letters.
    for (size_t i = 0; matches && i < 6; ++i)
        matches = std::toupper(static_cast<unsigned char>(name[i])) == wanted[i];
    if (!matches) {
        G().result = kGrFileNotFound;
        return kGrFileNotFound;
    }
    G().bgi256Installed = true;
    return kBgi256;
}

// One flag covers both CGA and MCGA, so registering either enables both. Success returns the
// driver number, as BgiInstallUserDriver does.
int BgiRegisterDriver(int driver)
{
    Graph& g = G();
    if (driver == kBgiCga || driver == kBgiMcga) g.cgaDriverRegistered = true;
    else if (driver == kBgi256) g.bgi256Installed = true;
    else {
        g.result = kGrInvalidDriver;
        return kGrInvalidDriver;
    }
    return driver;
}

// The default font needs no flag; the other two flags are what BgiSetTextStyle checks before
// selecting a font.
int BgiRegisterFont(int font)
{
    Graph& g = G();
    if (font == kTriplexFont) g.triplexRegistered = true;
    else if (font == kSmallFont) g.smallRegistered = true;
    else if (font != kDefaultFont) {
        g.result = kGrInvalidFont;
        return kGrInvalidFont;
    }
    return font;
}

void BgiDetectGraph(int* driver, int* mode)
{
    *driver = kBgiMcga;
    *mode = kBgiMcgaHigh;
}

void BgiInitGraph(int* driver, int* mode, const char* /*path: drivers and fonts are linked in*/)
{
    Graph& g = G();
    int d = *driver, m = *mode;
    if (d == kBgiDetect) BgiDetectGraph(&d, &m);
    // Cleared before the attempt, so after a failed start drawing is refused even if an earlier
    // mode was running.
    g.active = false;
    int error = StartMode(d, m);
    if (error != kGrOk) {
        // As the BGI does: the error goes to graphresult and into the driver variable.
        g.result = error;
        *driver = error;
        return;
    }
    *driver = d;
    *mode = m;
    g.driver = d;
    g.mode = m;
    // Must precede BgiClearDevice, which goes through BeginDrawing and would otherwise draw
    // nothing and record an error.
    g.active = true;
    g.result = kGrOk;
    ResetDrawingState();
    BgiClearDevice();
}

void BgiCloseGraph()
{
    Graph& g = G();
    // A second close does nothing, so it cannot reset a text screen already in use.
    if (!g.active) return;
    g.active = false;
    VideoSetMode(kTextMode);
}

// Reading clears the error, so a caller needing it twice must keep the returned value.
int BgiGraphResult()
{
    int result = G().result;
    G().result = kGrOk;
    return result;
}

const char* BgiErrorMessage(int code)
{
    switch (code) {
    case 0: return "No error";
    case -1: return "(BGI) graphics not installed (use initgraph)";
    case -2: return "Graphics hardware not detected";
    case -3: return "Device driver file not found";
    case -4: return "Invalid device driver file";
    case -5: return "Not enough memory to load driver";
    case -6: return "Out of memory in scan fill";
    case -7: return "Out of memory in flood fill";
    case -8: return "Font file not found";
    case -9: return "Not enough memory to load font";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics I/O error";
    case -13: return "Invalid font file";
    case -14: return "Invalid font number";
    case -15: return "Invalid device number";
    case -18: return "Invalid version number";
    default: return "Graphics error (unknown error number)";
    }
}

bool BgiActive() { return G().active; }

// The largest coordinate, not the size: 639 for a width of 640.
int BgiMaxX() { return G().active ? G().width - 1 : 0; }
int BgiMaxY() { return G().active ? G().height - 1 : 0; }
int BgiMaxColour() { return G().active ? MaxColour() : 0; }

// Stored as given and narrowed by PixelValue only when drawing, so BgiGetColour returns the
// caller's own number.
void BgiSetColour(int colour) { G().colour = colour; }
int BgiGetColour() { return G().colour; }
void BgiSetBkColour(int colour) { G().bkColour = colour; }

void BgiSetFillStyle(int pattern, int colour)
{
    // Patterns 0..11; the user pattern (12) is set only through setfillpattern.
    if (pattern < kEmptyFill || pattern > 11) {
        G().result = kGrError;
        return;
    }
    G().fillPattern = pattern;
    G().fillColour = colour;
}

void BgiSetWriteMode(int mode)
{
    // Other operations are ignored without recording an error, and the previous mode stays.
    if (mode == kCopyPut || mode == kXorPut) G().writeMode = mode;
}

void BgiSetLineStyle(int style, uint16_t pattern, int thickness)
{
    Graph& g = G();
    if (style < kSolidLine || style > kUserBitLine || (thickness != kNormWidth && thickness != kThickWidth)) {
        g.result = kGrError;
        return;
    }
    g.lineStyle = style;
    // The pattern argument counts only for the user style, so choosing a built-in style keeps the
    // earlier user pattern.
    if (style == kUserBitLine) g.userLinePattern = pattern;
    g.thickness = thickness;
}

void BgiSetTextStyle(int font, int direction, int size)
{
    Graph& g = G();
    if (font < kDefaultFont || font > kSmallFont) {
        // A bad font does not end the call: the error is recorded, and direction and size still
        // apply to the default font.
        g.result = kGrInvalidFontNum;
        font = kDefaultFont;
    } else if ((font == kTriplexFont && !g.triplexRegistered) || (font == kSmallFont && !g.smallRegistered)) {
        // Not linked in, and no .CHR file to load: the default font stands in.
        g.result = kGrFontNotFound;
        font = kDefaultFont;
    }
    g.font = font;
    g.direction = direction == kVertDir ? kVertDir : kHorizDir;
    // Negative sizes become 1 and those above 10 become 10, while 0 is kept: -3 gives 1, 12 gives
    // 10.
    g.charSize = size < 0 ? 1 : size > 10 ? 10 : size;
}

void BgiSetUserCharSize(int multX, int divX, int multY, int divY)
{
    Graph& g = G();
    // All four are checked before any is stored, so one bad value keeps the old ratios and no
    // divisor becomes zero.
    if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) {
        g.result = kGrError;
        return;
    }
    g.multX = multX;
    g.divX = divX;
    g.multY = multY;
    g.divY = divY;
}

void BgiSetTextJustify(int horizontal, int vertical)
{
    Graph& g = G();
    if (horizontal < kLeftText || horizontal > kRightText || vertical < kBottomText || vertical > kTopText) {
        g.result = kGrError;
        return;
    }
    g.hJustify = horizontal;
    g.vJustify = vertical;
}
