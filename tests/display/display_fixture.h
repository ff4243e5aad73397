// Set-up of the line store, mode, screen and renderer tests: the adapter offers the VESA
// modes a test names with 64 KB windows, the XMS driver is fresh, the display record,
// the image header and the renderer flags start from their initial values, and a stand-in
// user (TestUser of the user-interface tests) answers what the program asks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/settings.h"
#include "display/shell.h"
#include "display/display_modes.h"
#include "display/renderer.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "platform/video_state.h"
#include "platform/xms.h"
#include "readers/reader_frame.h"
#include "ui/ui_test_support.h"

class DisplayTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        XmsReset(MutableConfig().xmsKb);
        ImageHandle = IndexPageHandle = ScratchHandle = TrueColourHandle = ProbeHandle = kNoBlock;
        SetDefaultSettings();
        RunMode = 0;
        MarkedCount = 1;
        ArrayMode = 0;
        ImageStatus = kStatusGoingOn;
        ScaleMode = 0;
        PalettePending = 0;
        GreyImage = 0;
        DisplayArea = ScreenRect{};
        DisplayState = DisplayStateRecord{};
        ImageHeader = ImageHeaderRecord{};
        UiColours = UiColourSet{};
        Bgi256Driver = BgiInstallUserDriver("BGI256");
        VideoConfigureWindows(VesaWindowLayout{});
        UseModes({0x100, 0x101, 0x103, 0x105, 0x107});
    }

    void TearDown() override
    {
        XmemFree(ImageHandle);
        XmemFree(IndexPageHandle);
        XmemFree(ScratchHandle);
        XmemFree(TrueColourHandle);
        if (BgiActive()) BgiCloseGraph();
        VideoSetMode(kTextMode);
        VideoConfigureWindows(VesaWindowLayout{});
        UiTest::TearDown();
        SetDefaultSettings();
        MarkedCount = 0;
        RunMode = 0;
        NoVesa = 0;
        ScaleMode = 0;
        DisplayState = DisplayStateRecord{};
        ImageHeader = ImageHeaderRecord{};
    }

    // The adapter's mode list, as KALEIDON_VESA gives it, read back as start-up does.
    static void UseModes(const std::vector<uint16_t>& modes)
    {
        MutableConfig().vesaModes = modes;
        MutableConfig().vesaPresent = true;
        VesaGetInfo(VesaInfo);
        NoVesa = 0;
    }

    // Makes `mode` current and sets it on the adapter, as the colour viewer does before it
    // draws: the screen area is the whole screen.
    static void Enter(uint16_t mode)
    {
        ModeInfo info;
        ASSERT_TRUE(FetchModeInfo(mode, info));
        DisplayState.mode = mode;
        DisplayState.info = info;
        DisplayState.areaWidth = static_cast<int16_t>(info.xResolution);
        DisplayState.areaHeight = static_cast<int16_t>(info.yResolution);
        DisplayState.rowBytes = DisplayState.areaWidth;
        DisplayState.currentBank = kNoBank;
        ChooseWindows();
        ImageHeader.colourView = 1;
        if (mode == kMode13) VideoSetMode(kMode13h);
        else ASSERT_EQ(VesaSetMode(mode), kVesaOk);
    }

    // A picture of `width` x `height` bytes per row in the image store (lineBytes = width).
    static void StorePicture(int width, int height, const std::function<uint8_t(int, int)>& pixel,
                             ImageKind kind = ImageKind::Bmp)
    {
        ImageHeader.width = static_cast<uint16_t>(width);
        ImageHeader.height = static_cast<uint16_t>(height);
        ImageHeader.lineBytes = static_cast<uint16_t>(width);
        ImageHeader.kind = kind;
        ASSERT_EQ(XmemOpen(static_cast<int32_t>(height) * XmemEven(width), &ImageHandle), 1);
        std::vector<uint8_t> row(static_cast<size_t>(XmemEven(width)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = pixel(x, y);
            XmemPutLine(row.data(), y, width, ImageHandle);
        }
    }

    // Each pixel tells where it is.
    static uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) & 0xFF); }

    // The byte of video memory at linear address y x bytes per line + x.
    static uint8_t ScreenPixel(int x, int y)
    {
        const VideoState& video = CurrentVideoState();
        return video.memory[static_cast<size_t>(y) * static_cast<size_t>(video.bytesPerLine) + static_cast<size_t>(x)];
    }

    static ViewRequest Request(int imageNumber = 1)
    {
        ViewRequest request;
        request.imageCount = MarkedCount;
        request.imageNumber = static_cast<int16_t>(imageNumber);
        return request;
    }

    // The message field of the text-mode error window (column 24, row 10).
    static std::string ErrorMessage() { return Trimmed(ScreenText(12, 26, 62)); }
    static std::string Trimmed(std::string text)
    {
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};
