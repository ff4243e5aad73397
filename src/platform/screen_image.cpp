#include "platform/screen_image.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts.h"
#include "platform/video_state.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kTextWidth = kColumns * kCellWidth;
constexpr int kTextHeight = kRows * kCellHeight;
// The underline cursor covers the last two scan lines of the cell, as the BIOS sets it
// up for mode 3.
constexpr int kCursorFirstLine = 14;

using Rgb = std::array<uint8_t, 3>;

uint8_t Scale6(uint8_t component) { return static_cast<uint8_t>((component & 0x3F) * 255 / 63); }

Rgb DacColour(const VideoState& state, unsigned index)
{
    const uint8_t* entry = state.dac.data() + (index & 0xFF) * 3;
    return {Scale6(entry[0]), Scale6(entry[1]), Scale6(entry[2])};
}

// A text attribute's colour index goes through the attribute controller's palette
// register (a 6-bit DAC index), then through the DAC.
Rgb AttributeColour(const VideoState& state, unsigned colourIndex)
{
    return DacColour(state, state.paletteRegisters[colourIndex & 0x0F] & 0x3F);
}

void CaptureText(const VideoState& state, bool withCursor, ScreenImage& image)
{
    image.width = kTextWidth;
    image.height = kTextHeight;
    image.indexed = false;
    image.palette.clear();
    image.pixels.resize(size_t{kTextWidth} * kTextHeight * 3);

    // The sixteen colours a cell can use, looked up once per picture.
    Rgb colours[16];
    for (unsigned i = 0; i < 16; ++i) colours[i] = AttributeColour(state, i);

    const BitmapFont& font = TextFont8x16();
    const bool fontUsable = font.width == kCellWidth && font.height == kCellHeight &&
                            font.rows.size() >= size_t{256} * kCellHeight;
    static const uint8_t kBlankGlyph[kCellHeight] = {};

    const bool showCursor = withCursor && state.cursorVisible && state.cursorColumn >= 0 &&
                            state.cursorColumn < kColumns && state.cursorRow >= 0 &&
                            state.cursorRow < kRows;
    const size_t stride = size_t{kTextWidth} * 3;

    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            size_t cell = (static_cast<size_t>(row) * kColumns + column) * 2;
            uint8_t code = state.textMemory[cell];
            uint8_t attribute = state.textMemory[cell + 1];
            // Bit 7 is blink: a snapshot shows the character as it stands.
            const Rgb& foreground = colours[attribute & 0x0F];
            const Rgb& background = colours[(attribute >> 4) & 0x07];
            const uint8_t* glyph = fontUsable ? font.Glyph(code) : kBlankGlyph;
            int cursorFrom = kCellHeight;
            if (showCursor && row == state.cursorRow && column == state.cursorColumn)
                cursorFrom = state.cursorBlock ? 0 : kCursorFirstLine;

            uint8_t* out = image.pixels.data() + static_cast<size_t>(row) * kCellHeight * stride +
                           static_cast<size_t>(column) * kCellWidth * 3;
            for (int line = 0; line < kCellHeight; ++line, out += stride) {
                uint8_t bits = line >= cursorFrom ? 0xFF : glyph[line];
                uint8_t* pixel = out;
                for (int x = 0; x < kCellWidth; ++x, pixel += 3) {
                    const Rgb& colour = (bits & (0x80 >> x)) ? foreground : background;
                    pixel[0] = colour[0];
                    pixel[1] = colour[1];
                    pixel[2] = colour[2];
                }
            }
        }
    }
}

void CaptureGraphics(const VideoState& state, ScreenImage& image)
{
    const int width = std::max(state.width, 0);
    const int height = std::max(state.height, 0);
    const size_t stride = static_cast<size_t>(std::max(state.bytesPerLine, 0));
    const bool mono = state.kind == ScreenKind::mono;
    image.width = width;
    image.height = height;
    image.indexed = true;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));

    if (mono) {
        image.palette.assign({AttributeColour(state, 0), AttributeColour(state, 1)});
    } else {
        image.palette.resize(256);
        for (unsigned i = 0; i < 256; ++i) image.palette[i] = DacColour(state, i);
    }

    const size_t rowBytes = mono ? (static_cast<size_t>(width) + 7) / 8 : static_cast<size_t>(width);
    const uint8_t* memory = state.memory.data();
    const size_t memorySize = state.memory.size();
    for (int y = 0; y < height; ++y) {
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        size_t start = static_cast<size_t>(y) * stride;
        // Whatever part of a row lies past the frame buffer shows as colour 0.
        size_t present = start < memorySize ? std::min(rowBytes, memorySize - start) : 0;
        if (!mono) {
            if (present) std::memcpy(out, memory + start, present);
            std::fill(out + present, out + width, 0);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            size_t byte = static_cast<size_t>(x) / 8;
            out[x] = byte < present ? (memory[start + byte] >> (7 - x % 8)) & 1 : 0;
        }
    }
}

}  // namespace

void AppendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void CaptureScreenInto(ScreenImage& image, bool withCursor)
{
    const VideoState& state = CurrentVideoState();
    if (state.kind == ScreenKind::text) CaptureText(state, withCursor, image);
    else CaptureGraphics(state, image);
}

ScreenImage CaptureScreen(bool withCursor)
{
    ScreenImage image;
    CaptureScreenInto(image, withCursor);
    return image;
}

std::vector<std::string> TextScreenLines()
{
    const VideoState& state = CurrentVideoState();
    std::vector<std::string> lines(kRows);
    for (int row = 0; row < kRows; ++row) {
        std::string& line = lines[row];
        line.reserve(kColumns * 3);
        for (int column = 0; column < kColumns; ++column)
            AppendUtf8(line, Cp437ToUnicode(state.textMemory[(static_cast<size_t>(row) * kColumns + column) * 2]));
    }
    return lines;
}
