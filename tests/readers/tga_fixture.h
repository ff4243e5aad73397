// Set-up of the TGA and JPEG reader tests: the GIF readers' machine (drive C: a fresh
// folder, also the temporary folder; drive D: the corpus; the usual VESA modes; a stand-in
// user pressing Escape at every wait). A read copies out, while the viewer waits, the
// image store, the palette, and for JPEG files the staging store and the TGA header file
// of the second stage, so that a test can look at every byte the readers left there.
// Builders for hand-made TGA files and for JPEG files made with cjpeg.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "readers/gif_fixture.h"
#include "readers/jpeg.h"
#include "readers/tga.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

struct ReadOutcome {
    bool viewed = false;                 // the viewer's key loop was reached
    ImageHeaderRecord header;            // ImageHeader while the viewer waited
    int rowBytes = 0, rows = 0;          // of the image store
    std::vector<uint8_t> store;          // the image store, row by row
    std::string headerFile;              // KLJPEG.TGA while the viewer waited
    std::vector<uint8_t> staging;        // TrueColourHandle, every row with its even length
    std::vector<std::string> messages;   // text-mode error windows seen (their message line)
    uint32_t beeps = 0;
    int16_t status = 0;                  // ImageStatus after the read
    bool storeReleased = false;          // ImageHandle free after the read
    bool stagingReleased = false;        // TrueColourHandle free after the read
    bool headerFileLeft = false;         // KLJPEG.TGA still there after the read

    uint8_t At(int x, int y) const { return store[static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + x]; }
    std::vector<uint8_t> Row(int y) const
    {
        auto begin = store.begin() + static_cast<long>(y) * rowBytes;
        return std::vector<uint8_t>(begin, begin + rowBytes);
    }
    bool Said(const std::string& message) const
    {
        for (const std::string& m : messages)
            if (m == message) return true;
        return false;
    }
    std::string FirstMessage() const { return messages.empty() ? std::string() : messages.front(); }
};

class TgaJpegTest : public GifTest {
protected:
    using Reader = void (*)(const ViewRequest&);

    void SetUp() override
    {
        GifTest::SetUp();
        MutableConfig().drives = {DriveMapping{'C', folder_.string()}, DriveMapping{'D', KALEIDON_CORPUS}};
        DosReset("");
        std::snprintf(TempDir, sizeof TempDir, "C:\\");
        // Start-up's palettes.
        BuildStandardPalette(StandardPalette);
        BuildGrayRamp(GrayRampPalette);
    }
    void TearDown() override
    {
        atWait = nullptr;
        XmemFree(TrueColourHandle);
        XmemFree(IndexPageHandle);
        GifTest::TearDown();
    }
    void Fresh()
    {
        TearDown();
        SetUp();
    }

    // Also called at every wait of a read, before the outcome is taken.
    std::function<void()> atWait;

    static std::string Corpus(const std::string& relative) { return DosPathOfHost(KALEIDON_CORPUS "/" + relative); }

    std::string HeaderFilePath() const { return HostPath("KLJPEG.TGA"); }

    static std::string FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Reads the file as the walk would, with Escape for every wait.
    ReadOutcome Read(Reader reader, const ViewRequest& request)
    {
        ReadOutcome out;
        uint32_t beepsBefore = BeepCount();
        User().observer = [&] {
            if (atWait) atWait();
            int16_t store = request.useAlternateStore ? IndexPageHandle : ImageHandle;
            if (store != kNoBlock && GraphicsActive && !out.viewed) {
                out.viewed = true;
                out.header = ImageHeader;
                out.rowBytes = ImageHeader.lineBytes;
                out.rows = ImageHeader.height;
                out.store = CopyStore(store, out.rowBytes, out.rows);
                CopyStaging(out);
            }
            if (!GraphicsActive) NoteErrorWindow(out.messages, 24);
        };
        for (int i = 0; i < 8; ++i) User().Key(27);
        reader(request);
        User().observer = nullptr;
        out.beeps = BeepCount() - beepsBefore;
        out.status = ImageStatus;
        out.storeReleased = ImageHandle == kNoBlock;
        out.stagingReleased = TrueColourHandle == kNoBlock;
        out.headerFileLeft = std::filesystem::exists(HeaderFilePath());
        return out;
    }
    ReadOutcome Read(Reader reader, const std::string& dosName) { return Read(reader, Request(dosName)); }
    ReadOutcome ReadTgaFile(const std::string& dosName) { return Read(ReadTga, dosName); }
    ReadOutcome ReadJpegFile(const std::string& dosName) { return Read(ReadJpeg, dosName); }

    // The staging store as the TGA header file describes it: height rows of 3 x width
    // bytes (width for gray), each taking its even length.
    void CopyStaging(ReadOutcome& out)
    {
        out.headerFile = FileBytes(HeaderFilePath());
        if (TrueColourHandle == kNoBlock || out.headerFile.size() < 18) return;
        const auto* h = reinterpret_cast<const uint8_t*>(out.headerFile.data());
        int width = h[12] | h[13] << 8, height = h[14] | h[15] << 8;
        int rowLength = h[2] == 3 ? width : 3 * width;
        std::vector<uint8_t> row(static_cast<size_t>(XmemEven(rowLength)));
        for (int y = 0; y < height; ++y) {
            XmemGetLineAt(row.data(), y, rowLength, XmemEven(rowLength), 0, 0, TrueColourHandle);
            out.staging.insert(out.staging.end(), row.begin(), row.end());
        }
    }
};

// ---- Comparing with the independent decoder ----

// What a picture must show: an index and its colour for every pixel, top row first.
struct Expected {
    int width = 0, height = 0;
    std::vector<uint8_t> index;
    std::vector<Rgb> colour;
};

// The reference reduction's picture; its rows came in processing order (`bottomUp`: the
// bottom row first).
inline Expected ExpectedOfReduced(const ReducedImage& ref, int width, int height, bool bottomUp)
{
    Expected e;
    e.width = width;
    e.height = height;
    e.index.resize(static_cast<size_t>(width) * height);
    e.colour.resize(e.index.size());
    for (int i = 0; i < height; ++i) {
        int y = bottomUp ? height - 1 - i : i;
        for (int x = 0; x < width; ++x) {
            uint8_t index = ref.indices[static_cast<size_t>(i) * width + x];
            size_t at = static_cast<size_t>(y) * width + x;
            e.index[at] = index;
            e.colour[at] = Rgb{ref.palette[index * 3u], ref.palette[index * 3u + 1], ref.palette[index * 3u + 2]};
        }
    }
    return e;
}

// Pixels of the shown picture whose index or colour differs; the first is described.
inline int CountDifferences(const ReadOutcome& got, const Expected& want, std::string& first)
{
    if (got.rowBytes != want.width || got.rows != want.height) {
        first = "size " + std::to_string(got.rowBytes) + "x" + std::to_string(got.rows);
        return -1;
    }
    int differ = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            size_t at = static_cast<size_t>(y) * want.width + x;
            uint8_t index = got.At(x, y);
            const uint8_t* c = got.header.palette.rgb[index];
            Rgb have{c[0], c[1], c[2]};
            if ((index != want.index[at] || have != want.colour[at]) && differ++ == 0) {
                std::ostringstream text;
                text << "(" << x << "," << y << ") index " << int(index) << " want " << int(want.index[at]) << "; colour "
                     << int(have[0]) << "," << int(have[1]) << "," << int(have[2]) << " want " << int(want.colour[at][0])
                     << "," << int(want.colour[at][1]) << "," << int(want.colour[at][2]);
                first = text.str();
            }
        }
    return differ;
}

// The reference reductions for the three palette settings, worked out side by side, each in
// a folder of its own: the reference takes a second or more on pictures of few colours.
// The same pixels in the same order (one picture in several encodings) are reduced once.
inline std::array<std::optional<ReducedImage>, 3> ReferenceReductions(const std::vector<uint8_t>& rgb, int width, int height)
{
    static std::map<std::string, std::array<std::optional<ReducedImage>, 3>> done;
    std::string key = std::to_string(width) + "x" + std::to_string(height) + ":" + std::string(rgb.begin(), rgb.end());
    if (auto known = done.find(key); known != done.end()) return known->second;
    std::array<TempFolder, 3> scratch;
    std::array<std::future<std::optional<ReducedImage>>, 3> jobs;
    for (int method = 0; method < 3; ++method)
        jobs[static_cast<size_t>(method)] = std::async(std::launch::async, [&, method] {
            return ReferenceReduce(rgb, width, height, method, scratch[static_cast<size_t>(method)].path());
        });
    std::array<std::optional<ReducedImage>, 3> out;
    for (size_t method = 0; method < 3; ++method) out[method] = jobs[method].get();
    done[key] = out;
    return out;
}

// ---- TGA files ----

struct TgaFile {
    int mapType = 0, imageType = 2;
    int mapFirst = 0, mapLength = 0, mapBits = 0;
    int width = 0, height = 0, depth = 24, descriptor = 0x20;
    std::string id;          // the identification field
    std::string map;         // the colour-map bytes as they stand in the file
    std::string pixels;      // the pixel data as they stand in the file (packets included)

    std::string Bytes() const
    {
        std::string out(18, '\0');
        out[0] = static_cast<char>(id.size());
        out[1] = static_cast<char>(mapType);
        out[2] = static_cast<char>(imageType);
        Le16(out, 3, mapFirst);
        Le16(out, 5, mapLength);
        out[7] = static_cast<char>(mapBits);
        Le16(out, 12, width);
        Le16(out, 14, height);
        out[16] = static_cast<char>(depth);
        out[17] = static_cast<char>(descriptor);
        return out + id + map + pixels;
    }
    static void Le16(std::string& out, size_t at, int value)
    {
        out[at] = static_cast<char>(value & 0xFF);
        out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
};

// Run-length packets over a whole picture as one stream (packets cross rows): runs of
// equal pixels of 2 or more become repeat packets, the rest raw packets, up to 128 pixels.
inline std::string TgaPackets(const std::string& pixels, int pixelBytes)
{
    std::string out;
    const size_t b = static_cast<size_t>(pixelBytes), count = pixels.size() / b;
    auto same = [&](size_t i, size_t j) { return pixels.compare(i * b, b, pixels, j * b, b) == 0; };
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            out += static_cast<char>(0x80 | (run - 1));
            out += pixels.substr(i * b, b);
            i += run;
            continue;
        }
        size_t n = 1;
        while (i + n < count && n < 128 && !(i + n + 1 < count && same(i + n, i + n + 1))) ++n;
        out += static_cast<char>(n - 1);
        out += pixels.substr(i * b, n * b);
        i += n;
    }
    return out;
}

// ---- JPEG files ----

inline bool CjpegAvailable() { return std::system("cjpeg -version < /dev/null > /dev/null 2>&1") == 0; }

// A PPM (colour) or PGM (gray) picture of the given 8-bit samples, top row first.
inline std::string Pnm(int width, int height, const std::vector<uint8_t>& samples, bool gray)
{
    std::string out = (gray ? "P5\n" : "P6\n") + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    out.append(samples.begin(), samples.end());
    return out;
}

// Samples of a smooth picture with some texture, deterministic.
inline std::vector<uint8_t> PhotoSamples(int width, int height, int channels, int seed = 1)
{
    std::vector<uint8_t> out;
    uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                state = state * 1103515245u + 12345u;
                int noise = static_cast<int>((state >> 16) & 15);
                int value = (x * (3 + c) + y * (5 - c) + (x * y) / (7 + c)) / 3 + noise;
                out.push_back(static_cast<uint8_t>(value & 255));
            }
    return out;
}
