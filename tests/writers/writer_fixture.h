// Set-up of the screen writer tests: the display fixture's adapter (VESA modes with 64 KB
// windows unless a test lays them out otherwise, a stand-in user), drive C: a fresh
// temporary folder that is also the current directory, a graphics mode on the screen with
// a pattern drawn straight into video memory and a working palette whose entries all
// differ. Files written by a test are read back from the folder; Pillow decodes them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "display/display_fixture.h"
#include "platform/dos.h"
#include "support/colour_reference.h"
#include "support/run_program.h"
#include "writers/byte_sink.h"
#include "writers/screen_files.h"
#include "writers/screen_pixels.h"
#include "writers/screen_writers.h"

class WriterTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_FALSE(folder_.path().empty());
        savedDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        MutableConfig().drives = {DriveMapping{'C', folder_.path()}};
        DosReset("");
        ArrayAutoSave = 0;
        JpegQuality = 75;
        GifFileName[0] = BmpFileName[0] = PcxFileName[0] = JpegFileName[0] = 0;
        for (int i = 0; i < 256; ++i) {
            WorkingPalette.rgb[i][0] = static_cast<uint8_t>(i / 4);
            WorkingPalette.rgb[i][1] = static_cast<uint8_t>(63 - i / 4);
            WorkingPalette.rgb[i][2] = static_cast<uint8_t>((i * 5) % 64);
        }
        UiColours = UiColourSet{10, 11, 12, 13, 14};
    }

    void TearDown() override
    {
        std::filesystem::current_path(savedDirectory_);
        ArrayAutoSave = 0;
        GraphicsActive = 0;
        DisplayTest::TearDown();
    }

    // The mode as the viewer shows it: the library started, the mode set, the palette loaded.
    static void Show(uint16_t mode)
    {
        Enter(mode);
        ASSERT_TRUE(EnterGraphicsMode());
        GraphicsActive = 1;
    }

    // Draws `pixel` over the whole screen, straight into video memory.
    static void Paint(const std::function<uint8_t(int, int)>& pixel)
    {
        VideoState& video = MutableVideoState();
        for (int y = 0; y < video.height; ++y)
            for (int x = 0; x < video.width; ++x)
                video.memory[static_cast<size_t>(y) * static_cast<size_t>(video.bytesPerLine) + x] = pixel(x, y);
    }
    // A pattern in which every pixel differs from its neighbours and rows differ too.
    static uint8_t Busy(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13 + (x >> 5) * (y >> 3)) & 0xFF); }

    // The screen byte at linear address y x bytes per line + x (past the row end: the next row).
    static uint8_t Linear(int x, int y)
    {
        const VideoState& video = CurrentVideoState();
        return video.memory[static_cast<size_t>(y) * static_cast<size_t>(video.bytesPerLine) + static_cast<size_t>(x)];
    }
    // Rows 0..bottom of the screen from column 0 to `right`, to compare before and after.
    static std::vector<uint8_t> Corner(int right, int bottom)
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y <= bottom; ++y)
            for (int x = 0; x <= right; ++x) pixels.push_back(Linear(x, y));
        return pixels;
    }

    static ScreenRect Area(int left, int top, int right, int bottom)
    {
        ScreenRect area;
        area.left = static_cast<int16_t>(left);
        area.top = static_cast<int16_t>(top);
        area.right = static_cast<int16_t>(right);
        area.bottom = static_cast<int16_t>(bottom);
        return area;
    }

    // The 8-bit colour a GIF or PCX file gives palette entry i.
    static std::vector<uint8_t> FullColour(int i)
    {
        std::vector<uint8_t> rgb;
        for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<uint8_t>(WorkingPalette.rgb[i][c] * 255 / 63));
        return rgb;
    }

    std::string HostPath(const std::string& name) const { return folder_.path() + "/" + name; }
    bool HostExists(const std::string& name) const { return std::filesystem::exists(HostPath(name)); }
    std::vector<uint8_t> HostBytes(const std::string& name) const
    {
        std::ifstream in(HostPath(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteHost(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(HostPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Pillow's picture of bytes a writer made, saved under `name` first.
    std::optional<PillowImage> Decode(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        WriteHost(name, bytes);
        return PillowDecode(HostPath(name), folder_.path());
    }

    TempFolder folder_;

private:
    std::filesystem::path savedDirectory_;
};
