#include "platform/window/window_frame.h"

namespace {

// The arrow, tip at the top left: B black outline, W white, anything else see-through.
constexpr const char* kArrow[] = {
    "B",
    "BB",
    "BWB",
    "BWWB",
    "BWWWB",
    "BWWWWB",
    "BWWWWWB",
    "BWWWWWWB",
    "BWWWWWWWB",
    "BWWWWWWWWB",
    "BWWWWWBBBBB",
    "BWWBWWB",
    "BWB BWWB",
    "BB  BWWB",
    "B    BWWB",
    "     BWWB",
    "      BB",
};

constexpr int kCellWidth = 8, kCellHeight = 16;

}  // namespace

bool FrameFromImage(const ScreenImage& image, WindowFrame& frame)
{
    frame.width = frame.height = 0;
    frame.pixels.clear();
    if (image.width <= 0 || image.height <= 0) return false;
    size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (image.pixels.size() != count * (image.indexed ? 1 : 3)) return false;

    frame.pixels.resize(count);
    if (image.indexed) {
        uint32_t colours[256] = {};
        for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
            colours[i] = PackRgb(image.palette[i][0], image.palette[i][1], image.palette[i][2]);
        for (size_t i = 0; i < count; ++i) frame.pixels[i] = colours[image.pixels[i]];
    } else {
        const uint8_t* rgb = image.pixels.data();
        for (size_t i = 0; i < count; ++i, rgb += 3) frame.pixels[i] = PackRgb(rgb[0], rgb[1], rgb[2]);
    }
    frame.width = image.width;
    frame.height = image.height;
    return true;
}

void DrawArrowPointer(WindowFrame& frame, int x, int y)
{
    constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
    int row = 0;
    for (const char* line : kArrow) {
        int py = y + row++;
        if (py < 0 || py >= frame.height) continue;
        for (int column = 0; line[column]; ++column) {
            int px = x + column;
            if (px < 0 || px >= frame.width) continue;
            char c = line[column];
            if (c == 'B' || c == 'W')
                frame.pixels[static_cast<size_t>(py) * frame.width + px] = c == 'B' ? kBlack : kWhite;
        }
    }
}

void DrawTextPointer(WindowFrame& frame, int column, int row, uint32_t foreground)
{
    int left = column * kCellWidth, top = row * kCellHeight;
    if (column < 0 || row < 0 || left + kCellWidth > frame.width || top + kCellHeight > frame.height) return;
    auto at = [&](int x, int y) -> uint32_t& {
        return frame.pixels[static_cast<size_t>(top + y) * frame.width + left + x];
    };

    // The cell shows its background and its character's colour; the one that covers more
    // of the cell is taken for the background.
    uint32_t first = at(0, 0), second = first;
    int firstCount = 0, secondCount = 0;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            uint32_t p = at(x, y);
            if (p == first) ++firstCount;
            else {
                if (secondCount == 0) second = p;
                ++secondCount;
            }
        }

    if (secondCount == 0) {
        uint32_t fill = first != foreground ? foreground : ~first & 0xFFFFFF;
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x) at(x, y) = fill;
        return;
    }
    uint32_t background = firstCount >= secondCount ? first : second;
    uint32_t ink = background == first ? second : first;
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) {
            uint32_t& p = at(x, y);
            p = p == background ? ink : background;
        }
}
