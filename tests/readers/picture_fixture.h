// Set-up of the PCX and BMP reader tests: the GIF readers' machine (drive C: a fresh
// folder, the usual VESA modes, a stand-in user pressing Escape at every wait), a read of a
// file through any reader with the stored picture copied out while the viewer waits, and
// small builders for hand-made PCX and BMP files.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "readers/gif_fixture.h"

struct PictureOutcome {
    bool viewed = false;                 // the viewer's key loop was reached
    ImageHeaderRecord header;            // ImageHeader while the viewer waited
    int rowBytes = 0, rows = 0;          // of the store
    std::vector<uint8_t> store;          // the store, row by row
    std::vector<std::string> messages;   // text-mode error windows seen (their message line)
    uint32_t beeps = 0;
    int16_t status = 0;                  // ImageStatus after the read
    bool storeReleased = false;

    uint8_t At(int x, int y) const { return store[static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + x]; }
    std::vector<uint8_t> Row(int y) const
    {
        auto begin = store.begin() + static_cast<long>(y) * rowBytes;
        return std::vector<uint8_t>(begin, begin + rowBytes);
    }
    // 6-bit colour of the stored pixel at (x, y).
    Rgb Colour(int x, int y) const
    {
        const uint8_t* c = header.palette.rgb[At(x, y)];
        return {c[0], c[1], c[2]};
    }
    bool Said(const std::string& message) const
    {
        for (const std::string& m : messages)
            if (m == message) return true;
        return false;
    }
    std::string FirstMessage() const { return messages.empty() ? std::string() : messages.front(); }
};

inline Rgb Entry(const ScreenPalette& palette, int i) { return {palette.rgb[i][0], palette.rgb[i][1], palette.rgb[i][2]}; }

class PictureTest : public GifTest {
protected:
    using Reader = void (*)(const ViewRequest&);

    void SetUp() override
    {
        GifTest::SetUp();
        // Drive D: is the whole corpus.
        MutableConfig().drives = {DriveMapping{'C', folder_.string()}, DriveMapping{'D', KALEIDON_CORPUS}};
        DosReset("");
        // Made at start-up by the program: the Standard reduction maps into it.
        BuildStandardPalette(StandardPalette);
    }

    // Reads the file as the walk would, with Escape for every wait.
    PictureOutcome ReadPicture(Reader reader, const ViewRequest& request)
    {
        PictureOutcome out;
        uint32_t beepsBefore = BeepCount();
        User().observer = [&] {
            int16_t store = request.useAlternateStore ? IndexPageHandle : ImageHandle;
            if (store != kNoBlock && GraphicsActive && !out.viewed) {
                out.viewed = true;
                out.header = ImageHeader;
                out.rowBytes = ImageHeader.lineBytes;
                out.rows = ImageHeader.height;
                out.store = CopyStore(store, out.rowBytes, out.rows);
            }
            if (!GraphicsActive) NoteErrorWindow(out.messages, 24);
        };
        for (int i = 0; i < 6; ++i) User().Key(27);
        reader(request);
        User().observer = nullptr;
        out.beeps = BeepCount() - beepsBefore;
        out.status = ImageStatus;
        out.storeReleased = ImageHandle == kNoBlock;
        return out;
    }
    PictureOutcome ReadPicture(Reader reader, const std::string& dosName) { return ReadPicture(reader, Request(dosName)); }

    // Starts each case of a table from a fresh machine.
    void Fresh()
    {
        TearDown();
        SetUp();
    }
};

// ---- PCX files ----

inline void PutLe16(std::string& out, size_t at, int value)
{
    out[at] = static_cast<char>(value & 0xFF);
    out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
inline void PutLe32(std::string& out, size_t at, int64_t value)
{
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Run-length coding of one line as PCX encoders write it: runs of up to 63, never across
// the end of the line; a single byte below C0h stands for itself.
inline std::string PcxEncode(const std::vector<uint8_t>& line)
{
    std::string out;
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
        if (n > 1 || line[i] >= 0xC0) out += static_cast<char>(0xC0 | n);
        out += static_cast<char>(line[i]);
        i += n;
    }
    return out;
}

struct PcxFile {
    int bits = 8, planes = 1;
    int width = 0, height = 0, bytesPerLine = 0;
    int xMin = 0, yMin = 0;
    int manufacturer = 10, encoding = 1, version = 5;
    std::vector<uint8_t> headerMap = std::vector<uint8_t>(48, 0);   // 16 entries r, g, b
    std::vector<std::vector<uint8_t>> lines;   // each planes x bytesPerLine bytes, unencoded
    std::string data;                          // coded data instead of the lines, when set
    std::vector<uint8_t> endPalette;           // 768 bytes after a marker 12, when set

    std::string Bytes() const
    {
        std::string out(128, '\0');
        out[0] = static_cast<char>(manufacturer);
        out[1] = static_cast<char>(version);
        out[2] = static_cast<char>(encoding);
        out[3] = static_cast<char>(bits);
        PutLe16(out, 4, xMin);
        PutLe16(out, 6, yMin);
        PutLe16(out, 8, xMin + width - 1);
        PutLe16(out, 10, yMin + height - 1);
        PutLe16(out, 12, 75);
        PutLe16(out, 14, 75);
        for (size_t i = 0; i < 48 && i < headerMap.size(); ++i) out[16 + i] = static_cast<char>(headerMap[i]);
        out[65] = static_cast<char>(planes);
        PutLe16(out, 66, bytesPerLine);
        PutLe16(out, 68, 1);
        if (!data.empty()) out += data;
        for (const auto& line : lines) out += PcxEncode(line);
        if (!endPalette.empty()) {
            out += '\x0C';
            out.append(endPalette.begin(), endPalette.end());
        }
        return out;
    }
};

// ---- BMP files ----

struct BmpFile {
    int bits = 8;
    int width = 0, height = 0;       // height negative: top-down
    int headerSize = 40;             // 12: the OS/2 core header
    int compression = 0;
    int64_t coloursUsed = 0;
    int64_t dataOffset = -1;         // -1: right after the colour table
    std::string signature = "BM";
    std::vector<std::array<uint8_t, 3>> table;   // colour-table entries red, green, blue
    // Pixel rows in file order: palette indices (4 and 8 bits) or red, green, blue (24).
    std::vector<std::vector<uint8_t>> rows;
    std::string padding = "";        // what pads each row (repeated); default zeros

    int RowBytes() const { return (bits * width + 31) / 32 * 4; }

    std::string Bytes() const
    {
        std::string out(14 + static_cast<size_t>(headerSize), '\0');
        out[0] = signature[0];
        out[1] = signature[1];
        PutLe32(out, 14, headerSize);
        if (headerSize == 12) {
            PutLe16(out, 18, width);
            PutLe16(out, 20, height);
            PutLe16(out, 22, 1);
            PutLe16(out, 24, bits);
        } else {
            PutLe32(out, 18, width);
            PutLe32(out, 22, height);
            PutLe16(out, 26, 1);
            PutLe16(out, 28, bits);
            if (headerSize >= 40) {
                PutLe32(out, 30, compression);
                PutLe32(out, 46, coloursUsed);
            }
        }
        for (const auto& entry : table) {
            out += static_cast<char>(entry[2]);
            out += static_cast<char>(entry[1]);
            out += static_cast<char>(entry[0]);
            if (headerSize != 12) out += '\0';
        }
        PutLe32(out, 10, dataOffset >= 0 ? dataOffset : static_cast<int64_t>(out.size()));
        for (const auto& row : rows) {
            std::string bytes;
            if (bits == 4) {
                for (size_t x = 0; x < row.size(); x += 2)
                    bytes += static_cast<char>(row[x] << 4 | (x + 1 < row.size() ? row[x + 1] : 0));
            } else if (bits == 8) {
                bytes.assign(row.begin(), row.end());
            } else {
                for (size_t x = 0; x + 2 < row.size(); x += 3) {
                    bytes += static_cast<char>(row[x + 2]);
                    bytes += static_cast<char>(row[x + 1]);
                    bytes += static_cast<char>(row[x]);
                }
            }
            for (size_t i = 0; bytes.size() < static_cast<size_t>(RowBytes()); ++i)
                bytes += padding.empty() ? '\0' : padding[i % padding.size()];
            out += bytes;
        }
        return out;
    }
};
