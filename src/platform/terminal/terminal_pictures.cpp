#include "platform/terminal/terminal_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

// Digits by hand: a frame of a photograph writes tens of thousands of numbers.
void AppendNumber(std::string& out, int value)
{
    char buffer[12];
    char* end = buffer + sizeof buffer;
    char* at = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    out.append(at, static_cast<size_t>(end - at));
}

// A run of one sixel character, with the repeat introducer where it is shorter.
void AppendRun(std::string& out, char sixel, int count)
{
    if (count <= 3) {
        out.append(static_cast<size_t>(count), sixel);
        return;
    }
    out += '!';
    AppendNumber(out, count);
    out += sixel;
}

int Percent(uint8_t component) { return (component * 100 + 127) / 255; }

void AppendBase64(std::string& out, const uint8_t* data, size_t size)
{
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        uint32_t v = static_cast<uint32_t>(data[i] << 16 | data[i + 1] << 8 | data[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += kDigits[v & 63];
    }
    if (i < size) {
        uint32_t v = static_cast<uint32_t>(data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0));
        out += kDigits[v >> 18];
        out += kDigits[v >> 12 & 63];
        out += i + 1 < size ? kDigits[v >> 6 & 63] : '=';
        out += '=';
    }
}

}  // namespace

void ScalePicture(const ScreenImage& picture, int width, int height, std::vector<uint8_t>& out)
{
    out.resize(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)));
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0) return;
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>((2 * int64_t{x} + 1) * picture.width / (2 * int64_t{width}));
    for (int y = 0; y < height; ++y) {
        int sourceY = static_cast<int>((2 * int64_t{y} + 1) * picture.height / (2 * int64_t{height}));
        const uint8_t* source = picture.pixels.data() + static_cast<size_t>(sourceY) * static_cast<size_t>(picture.width);
        uint8_t* target = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) target[x] = source[columns[static_cast<size_t>(x)]];
    }
}

void HalfBlockCells(const ScreenImage& picture, int columns, int rows, CellGrid& grid)
{
    grid.Resize(std::max(columns, 0), std::max(rows, 0));
    if (columns <= 0 || rows <= 0 || picture.width <= 0 || picture.height <= 0 || picture.palette.empty()) return;
    const int halves = rows * 2;
    // The mean of at most 4 x 4 pixels spread over the half cell's area.
    auto mean = [&](int cx, int hy) {
        int x0 = static_cast<int>(int64_t{cx} * picture.width / columns);
        int x1 = std::max(x0 + 1, static_cast<int>(int64_t{cx + 1} * picture.width / columns));
        int y0 = static_cast<int>(int64_t{hy} * picture.height / halves);
        int y1 = std::max(y0 + 1, static_cast<int>(int64_t{hy + 1} * picture.height / halves));
        int stepX = std::max(1, (x1 - x0) / 4), stepY = std::max(1, (y1 - y0) / 4);
        uint32_t r = 0, g = 0, b = 0, n = 0;
        for (int y = y0; y < y1; y += stepY) {
            const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width);
            for (int x = x0; x < x1; x += stepX) {
                size_t index = std::min<size_t>(row[x], picture.palette.size() - 1);
                const auto& c = picture.palette[index];
                r += c[0];
                g += c[1];
                b += c[2];
                ++n;
            }
        }
        return (r / n) << 16 | (g / n) << 8 | (b / n);
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Cell& cell = grid.At(column, row);
            cell.character = U'\u2580';
            cell.ink = mean(column, row * 2);
            cell.paper = mean(column, row * 2 + 1);
        }
    }
}

void AppendSixel(const std::vector<uint8_t>& indices, int width, int height,
                 const std::vector<std::array<uint8_t, 3>>& palette, std::string& out)
{
    if (width <= 0 || height <= 0 || palette.empty()) return;
    // A photograph takes about six tenths of a byte a pixel.
    out.reserve(out.size() + static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 4);
    // Aspect 1:1, and pixels the image does not set keep the background.
    out += "\x1bP0;1;0q\"1;1;";
    AppendNumber(out, width);
    out += ';';
    AppendNumber(out, height);

    // Registers for the entries the picture uses.
    std::array<bool, 256> used{};
    for (uint8_t index : indices) used[index] = true;
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        if (!used[i]) continue;
        out += '#';
        AppendNumber(out, static_cast<int>(i));
        out += ";2;";
        AppendNumber(out, Percent(palette[i][0]));
        out += ';';
        AppendNumber(out, Percent(palette[i][1]));
        out += ';';
        AppendNumber(out, Percent(palette[i][2]));
    }

    // One band of six rows at a time: for each colour in the band, its bit pattern from the
    // first column it appears in to the last.
    const size_t w = static_cast<size_t>(width);
    std::vector<uint8_t> bits(256 * w, 0);
    std::array<int, 256> first{}, last{}, count{};
    std::array<bool, 256> inBand{};
    std::vector<int> colours;
    colours.reserve(256);
    for (int top = 0; top < height; top += 6) {
        colours.clear();
        int bandRows = std::min(6, height - top);
        for (int r = 0; r < bandRows; ++r) {
            const uint8_t* row = indices.data() + static_cast<size_t>(top + r) * w;
            uint8_t bit = static_cast<uint8_t>(1 << r);
            for (int x = 0; x < width; ++x) {
                int c = row[x];
                uint8_t* pattern = bits.data() + static_cast<size_t>(c) * w;
                if (!inBand[static_cast<size_t>(c)]) {
                    inBand[static_cast<size_t>(c)] = true;
                    colours.push_back(c);
                    first[static_cast<size_t>(c)] = x;
                }
                last[static_cast<size_t>(c)] = std::max(last[static_cast<size_t>(c)], x);
                ++count[static_cast<size_t>(c)];
                first[static_cast<size_t>(c)] = std::min(first[static_cast<size_t>(c)], x);
                pattern[x] |= bit;
            }
        }
        // The band's commonest colour is painted first over the whole band, and the others
        // over it: a photograph's dithering scatters every colour over the band, and the
        // commonest one's scattered pattern would cost about a character a column.
        int cover = colours.front();
        for (int c : colours)
            if (count[static_cast<size_t>(c)] > count[static_cast<size_t>(cover)]) cover = c;
        out += '#';
        AppendNumber(out, cover);
        AppendRun(out, static_cast<char>(63 + (1 << bandRows) - 1), width);
        for (size_t k = 0; k < colours.size(); ++k) {
            int c = colours[k];
            uint8_t* pattern = bits.data() + static_cast<size_t>(c) * w;
            int from = first[static_cast<size_t>(c)], to = last[static_cast<size_t>(c)];
            first[static_cast<size_t>(c)] = last[static_cast<size_t>(c)] = 0;
            count[static_cast<size_t>(c)] = 0;
            inBand[static_cast<size_t>(c)] = false;
            if (c == cover) {
                std::fill(pattern + from, pattern + to + 1, uint8_t{0});
                continue;
            }
            out += '$';
            out += '#';
            AppendNumber(out, c);
            if (from > 0) AppendRun(out, '?', from);
            char run = 0;
            int runLength = 0;
            for (int x = from; x <= to; ++x) {
                char sixel = static_cast<char>(63 + pattern[x]);
                pattern[x] = 0;
                if (sixel == run) {
                    ++runLength;
                    continue;
                }
                if (runLength) AppendRun(out, run, runLength);
                run = sixel;
                runLength = 1;
            }
            if (runLength) AppendRun(out, run, runLength);
        }
        out += '-';
    }
    out += "\x1b\\";
}

void AppendKittyImage(const std::vector<uint8_t>& indices, int width, int height,
                      const std::vector<std::array<uint8_t, 3>>& palette, std::string& out)
{
    if (width <= 0 || height <= 0 || palette.empty()) return;
    std::vector<uint8_t> rgb(indices.size() * 3);
    for (size_t i = 0; i < indices.size(); ++i) {
        const auto& c = palette[std::min<size_t>(indices[i], palette.size() - 1)];
        rgb[i * 3] = c[0];
        rgb[i * 3 + 1] = c[1];
        rgb[i * 3 + 2] = c[2];
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 1) != Z_OK) return;
    std::string data;
    AppendBase64(data, packed.data(), packedSize);

    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < data.size() || at == 0; at += kChunk) {
        bool more = at + kChunk < data.size();
        out += "\x1b_G";
        if (at == 0) {
            out += "a=T,f=24,o=z,i=1,p=1,q=2,C=1,s=";
            AppendNumber(out, width);
            out += ",v=";
            AppendNumber(out, height);
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        out.append(data, at, std::min(kChunk, data.size() - std::min(at, data.size())));
        out += "\x1b\\";
        if (data.empty()) break;
    }
}
