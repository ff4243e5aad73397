#include "display/renderer.h"

#include <cstring>
#include <new>

#include "core/process_state.h"
#include "core/settings.h"
#include "display/cell_sampling.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/video.h"
#include "core/image_records.h"
#include "ui/input.h"
#include "ui/text_ui.h"

ScreenRect DisplayArea;
int16_t ScaleMode;
int16_t PalettePending;
int16_t GreyImage;

namespace {

constexpr int kOutputBytes = kMaxRowBytes + 4;
constexpr int kErrorColumns = 640;
constexpr int kRepeatBytes = 4;       // bytes after a resampled row that repeat its last pixel

// Kinds whose reduction never keeps a foreground colour: they have real colours.
bool ColourKindWithoutForeground(ImageKind kind)
{
    return kind == ImageKind::PcxColour || kind == ImageKind::Gif || kind == ImageKind::Bmp ||
           kind == ImageKind::Iff || kind == ImageKind::Tga || kind == ImageKind::Png;
}

template <typename T>
struct Buffer {
    T* data = nullptr;
    explicit Buffer(size_t count) : data(new (std::nothrow) T[count]()) {}
    ~Buffer() { delete[] data; }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// Everything one drawing works with, read from the shared state at its start.
struct Drawing {
    int width, height, lineBytes;   // the image
    ImageKind kind;
    bool twoColour;
    int16_t* store;
    int screenX, screenY, bytesPerScanLine;
    uint32_t windowBytes;
    bool reduced;                   // array cell or scale mode: resampled rows
    bool keepForeground;
    uint8_t foreground;
    bool dither;
    float xStep, yStep;
    int cells;                      // n
    int cell;                       // k, from 1
    int destinationWidth, destinationHeight;
    uint8_t* row;                   // the source row being built
    uint8_t* passed;                // a row passed over during reduction
    size_t rowCapacity;
    uint8_t output[kOutputBytes];
    int16_t* errors[3];
    int errorColumns;
};

// Packed bits in place to one byte per pixel: set bits UI white, clear bits UI black.
void ExpandInPlace(uint8_t* row, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        uint8_t packed = row[i];
        for (int bit = 7; bit >= 0; --bit)
            row[i * 8 + (7 - bit)] = (packed >> bit) & 1 ? UiColours.white : UiColours.black;
    }
}

// Reads source row `s` (from the first row shown) as whole pixels into `target`.
void ReadSourceRow(Drawing& dw, int s, uint8_t* target)
{
    DisplayStateRecord& d = DisplayState;
    int count = dw.width < d.rowBytes ? dw.width : d.rowBytes;
    XmemGetLine(target, s + d.firstRow, dw.lineBytes, count, d.firstByte, *dw.store);
    if (dw.twoColour) ExpandInPlace(target, XmemEven(count) < dw.lineBytes ? XmemEven(count) : dw.lineBytes);
}

// Fills dw.output with the resampled row dw.row; returns the number of columns made.
int Resample(Drawing& dw)
{
    int columns = 0;
    int previous = -1;
    for (int c = 0; c < kMaxRowBytes; ++c) {
        int source = static_cast<int>(static_cast<float>(c) * dw.xStep);
        if (source >= dw.width) break;
        uint8_t pixel = dw.row[source];
        if (dw.keepForeground)
            for (int i = previous + 1; i < source; ++i)
                if (dw.row[i] == dw.foreground) pixel = dw.foreground;
        dw.output[c] = pixel;
        previous = source;
        columns = c + 1;
    }
    uint8_t last = dw.width > 0 ? dw.row[dw.width - 1] : 0;
    for (int i = 0; i < kRepeatBytes; ++i) dw.output[columns + i] = last;
    return columns;
}

// Floyd-Steinberg into the standard palette; the error rows carry 1/16, 5/16 and 3/16 of
// each error to the next row and the carry 7/16 to the right.
void Dither(Drawing& dw, int columns)
{
    if (columns > dw.errorColumns - 1) columns = dw.errorColumns - 1;
    int carry[3] = {0, 0, 0};
    for (int x = 0; x < columns; ++x) {
        const uint8_t* colour = ImageHeader.palette.rgb[dw.output[x]];
        int wanted[3];
        for (int c = 0; c < 3; ++c) {
            int value = colour[c] + carry[c];
            wanted[c] = value < 0 ? 0 : (value > 63 ? 63 : value);
        }
        int index;
        if (GreyImage) {
            index = 216 + wanted[0] / 4;
        } else {
            int level[3];
            for (int c = 0; c < 3; ++c) {
                level[c] = static_cast<int>(wanted[c] / 10.5);
                if (level[c] > 5) level[c] = 5;
            }
            index = CubeIndexTable[36 * level[0] + 6 * level[1] + level[2]];
        }
        for (int c = 0; c < 3; ++c) {
            int16_t* errorRow = dw.errors[c];
            int e = wanted[c] - StandardPalette.rgb[index][c];
            carry[c] = errorRow[x + 1] + 7 * e / 16;
            if (x != columns - 1) errorRow[x + 1] = static_cast<int16_t>(e / 16);
            if (x == 0) errorRow[x] = static_cast<int16_t>(5 * e / 16);
            else errorRow[x] = static_cast<int16_t>(errorRow[x] + 5 * e / 16);
            if (x > 0) errorRow[x - 1] = static_cast<int16_t>(errorRow[x - 1] + 3 * e / 16);
        }
        dw.output[x] = static_cast<uint8_t>(index);
    }
}

// Builds destination row from source row `s`; `previousSource` is the source row of the
// destination row before (-1 for the first). Returns the bytes to show.
const uint8_t* BuildRow(Drawing& dw, int s, int previousSource)
{
    DisplayStateRecord& d = DisplayState;
    if (!dw.reduced) {
        if (dw.twoColour) {
            // Whole bytes, so that the last pixels of a width that is not a multiple of
            // eight come from this row and not from the one before.
            XmemGetLine(dw.row, s + d.firstRow, dw.lineBytes, d.rowBytes, d.firstByte, *dw.store);
            int bytes = d.rowBytes * 8 <= kMaxRowBytes ? d.rowBytes : kMaxRowBytes / 8;
            ExpandBits(dw.output, dw.row, bytes);
            return dw.output;
        }
        XmemGetLine(dw.row, s + d.firstRow, dw.lineBytes, d.areaWidth, d.firstByte, *dw.store);
        return dw.row;
    }
    ReadSourceRow(dw, s, dw.row);
    if (dw.keepForeground)
        for (int passed = previousSource + 1; passed < s; ++passed) {
            ReadSourceRow(dw, passed, dw.passed);
            for (int i = 0; i < dw.width; ++i)
                if (dw.passed[i] == dw.foreground) dw.row[i] = dw.foreground;
        }
    int columns = Resample(dw);
    if (dw.dither) Dither(dw, columns < dw.destinationWidth ? columns : dw.destinationWidth);
    return dw.output;
}

// Screen address of destination row j.
uint32_t RowAddress(const Drawing& dw, int j)
{
    if (!dw.reduced) return static_cast<uint32_t>(dw.bytesPerScanLine) * static_cast<uint32_t>(j);
    const int n = dw.cells, k = dw.cell;
    int top = ScaleMode ? 0 : 11;
    int64_t row = j + top + int64_t{(k - 1) / n} * ((dw.screenY - 1) / n);
    int64_t column = int64_t{(k - 1) % n} * ((dw.screenX + 9) / n) + 1;
    return static_cast<uint32_t>(dw.bytesPerScanLine * row + column);
}

// Copies `count` bytes to screen address `address`, splitting at the end of the window.
void WriteRow(const Drawing& dw, uint32_t address, const uint8_t* bytes, int count)
{
    if (count <= 0) return;
    DisplayStateRecord& d = DisplayState;
    int bank = static_cast<int>(address / dw.windowBytes);
    uint32_t offset = address % dw.windowBytes;
    SwitchBank(bank);
    uint32_t length = static_cast<uint32_t>(count);
    if (offset + length <= dw.windowBytes) {
        std::memcpy(VideoWriteWindow(d.writeSegment) + offset, bytes, length);
        return;
    }
    uint32_t first = dw.windowBytes - offset;
    std::memcpy(VideoWriteWindow(d.writeSegment) + offset, bytes, first);
    SwitchBank(bank + 1);
    std::memcpy(VideoWriteWindow(d.writeSegment), bytes + first, length - first);
}

void ScaleFactors(Drawing& dw)
{
    dw.xStep = dw.yStep = 1.0f;
    dw.cells = 1;
    if (ArrayMode) {
        int n = Settings.ArrayDimension;
        dw.cells = n < 1 ? 1 : (n > 12 ? 12 : n);
        n = dw.cells;
        const CellSampling steps = ArrayCellSampling(dw.width, dw.height, dw.screenX, dw.screenY, n);
        dw.xStep = steps.xStep;
        dw.yStep = steps.yStep;
    }
    if (ScaleMode) {
        int boxWidth = DisplayArea.right - DisplayArea.left;
        int boxHeight = DisplayArea.bottom - DisplayArea.top;
        dw.xStep = boxWidth > 0 ? static_cast<float>(dw.width) / static_cast<float>(boxWidth) : 1.0f;
        dw.yStep = boxHeight > 0 ? static_cast<float>(dw.height) / static_cast<float>(boxHeight) : 1.0f;
        dw.cells = 1;
    }
    // A step of zero would never leave the first row.
    if (!(dw.xStep > 0.0f)) dw.xStep = 1.0f;
    if (!(dw.yStep > 0.0f)) dw.yStep = 1.0f;
}

void RenderMode13(Drawing& dw)
{
    DisplayStateRecord& d = DisplayState;
    uint8_t* screen = VideoWriteWindow(kVideoSegment);
    if (!ScaleMode) {
        for (int i = 0; i < 200; ++i) RowAddressTable[i] = screen + 320 * i;
        int count = d.rowBytes < dw.lineBytes ? d.rowBytes : dw.lineBytes;
        int rows = dw.height < 200 ? dw.height : 200;
        XmemGetLines(d.firstRow, dw.lineBytes, count, d.firstByte, rows, *dw.store);
        return;
    }
    d.areaWidth = dw.width;
    d.areaHeight = dw.height;
    d.rowBytes = dw.lineBytes;
    dw.destinationWidth = DisplayArea.right;
    dw.destinationHeight = DisplayArea.bottom;
    int copy = dw.destinationWidth < 320 ? dw.destinationWidth : 320;
    int previous = -1;
    for (int j = 0; j < dw.destinationHeight && j < 200; ++j) {
        int s = static_cast<int>(static_cast<float>(j) * dw.yStep);
        if (s >= dw.height) break;
        const uint8_t* bytes = BuildRow(dw, s, previous);
        previous = s;
        if (copy > 0) std::memcpy(screen + 320 * j, bytes, static_cast<size_t>(copy));
    }
}

void RenderBanked(Drawing& dw)
{
    DisplayStateRecord& d = DisplayState;
    ChooseWindows();
    const int n = dw.cells;
    if (ArrayMode && !ScaleMode) {
        int byWidth = (dw.screenX - 9 * n + 8) / n;
        int byStep = static_cast<int>(static_cast<float>(dw.width) * (1.0f / dw.xStep));
        dw.destinationWidth = byWidth < byStep ? byWidth : byStep;
        dw.destinationHeight = (dw.screenY - 1 - 9 * n) / n - 2;
    } else if (ScaleMode) {
        dw.destinationWidth = DisplayArea.right;
        dw.destinationHeight = DisplayArea.bottom;
    } else {
        dw.destinationWidth = d.areaWidth;
        dw.destinationHeight = d.areaHeight;
    }
    if (dw.reduced) {
        d.areaWidth = dw.width;
        d.areaHeight = dw.height;
        d.rowBytes = dw.lineBytes;
    }
    int startBank = dw.reduced ? static_cast<int>(RowAddress(dw, 0) / dw.windowBytes) : 0;
    SetBank(d.writeWindow, startBank);
    SetBank(d.readWindow, startBank);
    d.currentBank = static_cast<int16_t>(startBank);

    const int lastSource = dw.height < d.areaHeight ? dw.height : d.areaHeight;
    int count = dw.destinationWidth < dw.screenX ? dw.destinationWidth : dw.screenX;
    if (count > kMaxRowBytes) count = kMaxRowBytes;
    float f = -dw.yStep;
    int s = 0, previous = -1;
    // A single view's row that lies within one window and has an even length goes from
    // the store straight into video memory, as mode 13h does for the whole screen.
    const bool direct = !dw.reduced && !dw.twoColour && count == d.areaWidth && count % 2 == 0;
    // The write window of the bank last written directly: looked up again only when the
    // bank changes.
    uint8_t* window = nullptr;
    int windowBank = -1;
    for (int j = 0; s < lastSource && j < dw.destinationHeight; ++j) {
        f += dw.yStep;
        uint32_t address = RowAddress(dw, j);
        uint32_t offset = address % dw.windowBytes;
        if (direct && offset + static_cast<uint32_t>(count) <= dw.windowBytes) {
            const int bank = static_cast<int>(address / dw.windowBytes);
            SwitchBank(bank);
            if (bank != windowBank || !window) {
                window = VideoWriteWindow(d.writeSegment);
                windowBank = bank;
            }
            XmemGetLine(window + offset, s + d.firstRow, dw.lineBytes, count, d.firstByte, *dw.store);
        } else {
            const uint8_t* bytes = BuildRow(dw, s, previous);
            WriteRow(dw, address, bytes, count);
        }
        previous = s;
        if (AbortRequested() == 1) {
            ImageStatus = kStatusCancelled;
            break;
        }
        s = static_cast<int>(f + dw.yStep);
    }
}

}  // namespace

void ExpandBits(uint8_t* destination, const uint8_t* source, int count)
{
    for (int i = 0; i < count; ++i) {
        uint8_t packed = source[i];
        for (int bit = 0; bit < 8; ++bit) destination[i * 8 + bit] = packed & (0x80 >> bit);
    }
}

int RenderImage(const ViewRequest& request)
{
    if (PalettePending) {
        LoadPalette(ImageHeader.palette);
        WorkingPalette = ImageHeader.palette;
        ChooseUiColours(WorkingPalette);
        PalettePending = 0;
    }

    Drawing drawing{};
    Drawing* dw = &drawing;
    const DisplayStateRecord& d = DisplayState;
    dw->width = ImageHeader.width;
    dw->height = ImageHeader.height;
    dw->lineBytes = ImageHeader.lineBytes;
    dw->kind = ImageHeader.kind;
    dw->twoColour = IsTwoColourKind(dw->kind);
    dw->store = ImageHandle == kNoBlock && IndexPageHandle != kNoBlock ? &IndexPageHandle : &ImageHandle;
    dw->screenX = d.info.xResolution;
    dw->screenY = d.info.yResolution;
    dw->bytesPerScanLine = d.info.bytesPerScanLine;
    dw->windowBytes = WindowBytes();
    dw->reduced = ArrayMode || ScaleMode;
    dw->keepForeground = dw->reduced && Settings.BwForeground != 2 && !ColourKindWithoutForeground(dw->kind);
    dw->foreground = Settings.BwForeground == 1 ? UiColours.white : UiColours.black;
    dw->dither = ArrayMode && MarkedCount != 1 && !dw->twoColour;
    dw->cell = request.imageNumber < 1 || ScaleMode ? 1 : request.imageNumber;

    // The two row buffers: a whole row of pixels (packed rows expand eight-fold in place)
    // and the slack of even transfers and resampling.
    size_t pixels = static_cast<size_t>(dw->width > 0 ? dw->width : 0);
    size_t expanded = static_cast<size_t>(dw->lineBytes) * 8;
    size_t shown = static_cast<size_t>(d.rowBytes > 0 ? d.rowBytes : 0) * 8;
    dw->rowCapacity = (pixels > expanded ? pixels : expanded);
    if (shown > dw->rowCapacity) dw->rowCapacity = shown;
    dw->rowCapacity += 8;
    // The second row buffer only serves the foreground search of a reduction.
    Buffer<uint8_t> first(dw->rowCapacity), second(dw->keepForeground ? dw->rowCapacity : 0);
    if (!first.data || (dw->keepForeground && !second.data)) {
        ShowErrorBox(24, 10, "Not enough memory for buffer");
        return 1;
    }
    dw->row = first.data;
    dw->passed = second.data;

    // Error rows: 640 columns, or as many as a scaled row can have.
    dw->errorColumns = kErrorColumns + 1;
    if (dw->reduced && d.info.xResolution + 1 > dw->errorColumns) dw->errorColumns = d.info.xResolution + 1;
    Buffer<int16_t> red(static_cast<size_t>(dw->errorColumns)), green(static_cast<size_t>(dw->errorColumns)),
        blue(static_cast<size_t>(dw->errorColumns));
    if (!red.data || !green.data || !blue.data) {
        ShowErrorBox(24, 10, "Not enough memory for buffer");
        return 1;
    }
    dw->errors[0] = red.data;
    dw->errors[1] = green.data;
    dw->errors[2] = blue.data;

    ScaleFactors(*dw);
    if (d.mode == kMode13) RenderMode13(*dw);
    else RenderBanked(*dw);
    return 0;
}
