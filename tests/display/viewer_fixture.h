// Set-up of the colour viewer and colour adjustment tests: drive C: is a fresh host folder
// (and the current directory), a picture made by the test lies in the line store as a
// reader would leave it, the adapter offers the VESA modes the test names, and a stand-in
// user (TestUser of the user-interface tests) takes one queued step at a time while an
// observer notes what the program shows at each wait.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/settings.h"
#include "display/shell.h"
#include "files/file_table.h"
#include "view/colour_viewer.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "platform/video_state.h"
#include "platform/xms.h"
#include "readers/gif.h"
#include "readers/reader_frame.h"
#include "ui/ui_test_support.h"

class ViewerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        savedFolder_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() / ("kaleidon-viewer-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        MutableConfig().drives = {DriveMapping{'C', folder_.string()}};
        DosReset("");
        std::memset(&FileTable, 0, sizeof FileTable);
        EntryCount = 0;

        XmsReset(MutableConfig().xmsKb);
        ImageHandle = IndexPageHandle = ScratchHandle = TrueColourHandle = ProbeHandle = kNoBlock;
        VideoConfigureWindows(VesaWindowLayout{});
        SetDefaultSettings();
        Settings.BeepAfterDisplay = 0;
        RunMode = 0;
        MarkedCount = 1;
        ImageStatus = kStatusGoingOn;
        GifPhase = kGifIdle;
        ScaleMode = 0;
        PalettePending = 0;
        ArrayMode = 0;
        DisplayArea = ScreenRect{};
        UiColours = UiColourSet{};
        WorkingPalette = ScreenPalette{};
        DisplayState = DisplayStateRecord{};
        ImageHeader = ImageHeaderRecord{};
        Bgi256Driver = BgiInstallUserDriver("BGI256");
        UseModes({0x100, 0x101, 0x103, 0x105, 0x107});
    }

    void TearDown() override
    {
        XmemFree(ImageHandle);
        if (BgiActive()) BgiCloseGraph();
        VideoSetMode(kTextMode);
        UiTest::TearDown();
        std::filesystem::current_path(savedFolder_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        SetDefaultSettings();
        MarkedCount = 0;
        RunMode = 0;
    }

    // The adapter's mode list, as KALEIDON_VESA gives it.
    static void UseModes(const std::vector<uint16_t>& modes)
    {
        MutableConfig().vesaModes = modes;
        VesaGetInfo(VesaInfo);
        NoVesa = 0;
    }

    // A colour picture in the image store, with the palette entry i = (i / 4, 63 - i / 4,
    // i % 64) so that neighbouring entries differ. Then the automatic mode choice for it.
    static void StorePicture(int width, int height, const std::function<uint8_t(int, int)>& pixel)
    {
        ImageHeader.width = static_cast<uint16_t>(width);
        ImageHeader.height = static_cast<uint16_t>(height);
        ImageHeader.lineBytes = static_cast<uint16_t>(width);
        ImageHeader.kind = ImageKind::Bmp;
        for (int i = 0; i < 256; ++i) {
            ImageHeader.palette.rgb[i][0] = static_cast<uint8_t>(i / 4);
            ImageHeader.palette.rgb[i][1] = static_cast<uint8_t>(63 - i / 4);
            ImageHeader.palette.rgb[i][2] = static_cast<uint8_t>(i % 64);
        }
        ASSERT_EQ(XmemOpen(static_cast<int32_t>(height) * XmemEven(width), &ImageHandle), 1);
        std::vector<uint8_t> row(static_cast<size_t>(XmemEven(width)) + 2);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = pixel(x, y);
            XmemPutLine(row.data(), y, width, ImageHandle);
        }
        ASSERT_NE(FindVesaMode(width, height, kPackedPixelModel, 8), kNoMode);
    }

    // The picture every test uses where the content matters: each pixel tells where it is.
    static uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) & 0xFF); }

    // What the screen shows at (x, y) of a 256-colour mode.
    static uint8_t ScreenPixel(int x, int y)
    {
        const VideoState& video = CurrentVideoState();
        return video.memory[static_cast<size_t>(y) * static_cast<size_t>(video.bytesPerLine) + static_cast<size_t>(x)];
    }

    // True when screen row y shows picture row firstRow + y from byte firstByte on, over
    // `width` pixels.
    static bool ShowsPictureAt(int firstByte, int firstRow, int y, int width)
    {
        for (int x = 0; x < width; ++x)
            if (ScreenPixel(x, y) != Pattern(firstByte + x, firstRow + y)) return false;
        return true;
    }

    static std::array<uint8_t, 3> DacEntry(int index)
    {
        const auto& dac = CurrentVideoState().dac;
        return {dac[static_cast<size_t>(index) * 3], dac[static_cast<size_t>(index) * 3 + 1],
                dac[static_cast<size_t>(index) * 3 + 2]};
    }

    static ViewRequest SingleViewRequest()
    {
        ViewRequest request;
        request.imageCount = MarkedCount;
        request.imageNumber = 1;
        std::strcpy(request.fileName, "PICTURE.BMP");
        return request;
    }

    std::filesystem::path Host(const std::string& name) const { return folder_ / name; }

private:
    std::filesystem::path savedFolder_;
    std::filesystem::path folder_;
};
