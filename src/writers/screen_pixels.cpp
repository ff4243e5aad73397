#include "writers/screen_pixels.h"

#include <cstring>

#include "platform/bgi.h"

namespace {

// The indicator: an outline along the top of the screen, filled from the left as rows go by.
constexpr int kIndicatorBottom = 8;
constexpr int kBarTop = 1, kBarBottom = 7;
constexpr int kBarEvery = 40;          // rows between two steps of the bar
constexpr int kRowsUnderIndicator = 10;

int AreaHeight(const ScreenRect& area) { return area.bottom - area.top + 1; }

// The library draws in the corner with both windows on bank 0; it may leave them anywhere,
// so the next row read sets its own bank.
void BeginIndicator()
{
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
}
void EndIndicator() { DisplayState.currentBank = kNoBank; }

void IndicatorBox(const ScreenRect& area)
{
    BeginIndicator();
    BgiRectangle(0, 0, AreaHeight(area) / 4 + 2, kIndicatorBottom);
    EndIndicator();
}

void IndicatorBar(int right)
{
    if (right < kBarTop) return;
    BeginIndicator();
    BgiSetFillStyle(kSolidFill, UiColours.red);
    BgiBar(1, kBarTop, right, kBarBottom);
    EndIndicator();
}

void ReadRow(ScreenPixelSource& source, int y)
{
    ReadScreenSpan(y, source.area.left, 0, source.rowLength);
    std::memcpy(source.row, RowBuffer, static_cast<size_t>(source.rowLength));
    source.column = 0;
}

void Start(ScreenPixelSource& source, const ScreenRect& area, int rowLength)
{
    source.area = area;
    if (rowLength < 0) rowLength = 0;
    if (rowLength > kRowBufferBytes) rowLength = kRowBufferBytes;
    source.rowLength = rowLength;
    source.column = rowLength;   // the first call reads a row
    source.indicatorShown = false;
}

}  // namespace

void StartScreenPixels(ScreenPixelSource& source, const ScreenRect& area)
{
    Start(source, area, area.right - area.left + 1);
    source.upward = false;
    source.strip = nullptr;
    source.nextRow = area.top;
}

void StartScreenPixelsUp(ScreenPixelSource& source, const ScreenRect& area, int rowLength, const void* strip)
{
    Start(source, area, rowLength);
    source.upward = true;
    source.strip = strip;
    source.nextRow = area.bottom;
}

namespace {

// Reads the next row down once the current one is used up; false after the last row.
bool RowDown(ScreenPixelSource& source)
{
    if (source.column < source.rowLength) return true;
    const ScreenRect& area = source.area;
    const int y = source.nextRow;
    if (y > area.bottom || source.rowLength == 0) return false;
    // The indicator covers rows 0..8; by row top + 10 those of the area are read.
    if (y == area.top + kRowsUnderIndicator)
        IndicatorBox(area);
    else if (y > area.top + kRowsUnderIndicator && y % kBarEvery == 0)
        IndicatorBar((y - area.top) / 4);
    ReadRow(source, y);
    ++source.nextRow;
    return true;
}

}  // namespace

int NextScreenPixel(ScreenPixelSource& source)
{
    if (!RowDown(source)) return -1;
    return source.row[source.column++];
}

int NextScreenPixelSpan(ScreenPixelSource& source, const uint8_t** pixels)
{
    if (!RowDown(source)) return -1;
    *pixels = source.row + source.column;
    const int count = source.rowLength - source.column;
    source.column = source.rowLength;
    return count;
}

int NextScreenPixelUp(ScreenPixelSource& source)
{
    if (source.column >= source.rowLength) {
        const ScreenRect& area = source.area;
        const int y = source.nextRow;
        if (y < area.top || source.rowLength == 0) return -1;
        if (y == area.bottom) {
            // A picture of 11 rows or fewer would be read under the box at once: no box.
            if (source.strip && y > area.top + kRowsUnderIndicator) {
                IndicatorBox(area);
                source.indicatorShown = true;
            }
        } else if (source.indicatorShown && y > area.top + kRowsUnderIndicator && y % kBarEvery == 0) {
            IndicatorBar((area.bottom - y) / 4);
        }
        // The rows under the indicator come next: the strip as it was goes back first.
        if (source.indicatorShown && y == area.top + kRowsUnderIndicator) {
            BeginIndicator();
            BgiPutImage(0, 0, source.strip, kCopyPut);
            EndIndicator();
            source.indicatorShown = false;
        }
        ReadRow(source, y);
        --source.nextRow;
    }
    return source.row[source.column++];
}
