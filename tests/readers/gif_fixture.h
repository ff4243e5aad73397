// Set-up of the GIF reader tests: drive C: is a fresh folder for the files a test makes,
// drive D: the corpus of GIF files, the adapter offers the usual VESA modes, and a stand-in
// user presses Escape at every wait. While the colour viewer waits at the end of a file
// the picture in the store is copied out, so a test can look at every pixel the reader
// left there; text-mode error windows are read off the screen the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/settings.h"
#include "display/shell.h"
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
#include "readers/gif_builder.h"
#include "readers/reader_frame.h"
#include "ui/text_ui.h"
#include "ui/ui_test_support.h"

struct GifOutcome {
    bool viewed = false;                 // the viewer's key loop was reached
    int width = 0, height = 0;           // of the stored picture
    std::vector<uint8_t> pixels;         // the store, row by row
    ScreenPalette palette;               // ImageHeader.palette at that time
    std::vector<std::string> messages;   // text-mode error windows seen (their message line)
    std::vector<std::vector<uint8_t>> bars;   // the top left of the graphics screen at each wait
    uint32_t beeps = 0;
    int16_t status = 0;                  // ImageStatus after the read
    bool storeReleased = false;
    uint8_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
    Rgb Colour(int x, int y) const
    {
        const uint8_t* c = palette.rgb[Pixel(x, y)];
        return {c[0], c[1], c[2]};
    }
};

class GifTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("kaleidon-gif-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        MutableConfig().drives = {DriveMapping{'C', folder_.string()}, DriveMapping{'D', KALEIDON_CORPUS "/gif"}};
        DosReset("");
        XmsReset(MutableConfig().xmsKb);
        ImageHandle = IndexPageHandle = ScratchHandle = TrueColourHandle = kNoBlock;
        SetDefaultSettings();
        Settings.BeepAfterDisplay = 0;
        RunMode = 0;
        MarkedCount = 1;
        ImageStatus = kStatusGoingOn;
        GifPhase = kGifIdle;
        DisplayState = DisplayStateRecord{};
        ImageHeader = ImageHeaderRecord{};
        BackgroundIndex = 0;
        Bgi256Driver = BgiInstallUserDriver("BGI256");
        MutableConfig().vesaModes = {0x100, 0x101, 0x103, 0x105, 0x107};
        VesaGetInfo(VesaInfo);
        NoVesa = 0;
    }

    void TearDown() override
    {
        XmemFree(ImageHandle);
        XmemFree(ScratchHandle);
        if (BgiActive()) BgiCloseGraph();
        VideoSetMode(kTextMode);
        UiTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        SetDefaultSettings();
        MarkedCount = 0;
        GifPhase = kGifIdle;
    }

    // Writes a file into drive C:, returns its DOS name.
    std::string Make(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return "C:\\" + name;
    }
    std::string HostPath(const std::string& name) const { return (folder_ / name).string(); }

    // The first `rows` rows of `rowBytes` bytes of a store, one after the other.
    static std::vector<uint8_t> CopyStore(int16_t& store, int rowBytes, int rows)
    {
        std::vector<uint8_t> pixels, row(static_cast<size_t>(XmemEven(rowBytes)) + 2);
        for (int y = 0; y < rows; ++y) {
            XmemGetLine(row.data(), y, rowBytes, rowBytes, 0, store);
            pixels.insert(pixels.end(), row.begin(), row.begin() + rowBytes);
        }
        return pixels;
    }

    // Adds the message of an error window shown in text mode between rows 1 and `lastRow`
    // to `messages`, unless it is the one added last. The window is 41 columns wide, its
    // title " ERROR " 17 columns in, the message 2 columns in, 37 long.
    static void NoteErrorWindow(std::vector<std::string>& messages, int lastRow)
    {
        for (int row = 1; row <= lastRow; ++row) {
            size_t title = ScreenText(row, 1, 80).find("\xC4 ERROR \xC4");
            if (title == std::string::npos) continue;
            int corner = static_cast<int>(title) - 15;   // its screen column
            std::string message = ScreenText(row + 2, corner + 2, corner + 38);
            message.erase(message.find_last_not_of(' ') + 1);
            if (messages.empty() || messages.back() != message) messages.push_back(message);
            return;
        }
    }

    static ViewRequest Request(const std::string& dosName)
    {
        ViewRequest request;
        request.imageCount = MarkedCount;
        request.imageNumber = 1;
        // The mode menu is not what these tests look at: a mode is already on.
        request.graphicsModeActive = true;
        std::snprintf(request.fileName, sizeof request.fileName, "%s", dosName.c_str());
        return request;
    }

    // Reads the file as the walk would, with Escape for every wait.
    GifOutcome Read(const ViewRequest& request)
    {
        GifOutcome out;
        uint32_t beepsBefore = BeepCount();
        User().observer = [&] {
            if (GifPhase == kGifFinished && ImageHandle != kNoBlock && !out.viewed) {
                out.viewed = true;
                out.width = ImageHeader.lineBytes;
                out.height = ImageHeader.height;
                out.palette = ImageHeader.palette;
                out.pixels = CopyStore(ImageHandle, out.width, out.height);
            }
            if (GraphicsActive) {
                std::vector<uint8_t> bar = TopLeftOfScreen();
                if (out.bars.empty() || out.bars.back() != bar) out.bars.push_back(bar);
            } else {
                NoteErrorWindow(out.messages, 20);
            }
        };
        for (int i = 0; i < 6; ++i) User().Key(27);
        ReadGif(request);
        User().observer = nullptr;
        out.beeps = BeepCount() - beepsBefore;
        out.status = ImageStatus;
        out.storeReleased = ImageHandle == kNoBlock;
        return out;
    }
    GifOutcome Read(const std::string& dosName) { return Read(Request(dosName)); }

    // Where a graphics screen shows an error: the bar (0, 0)-(300, 10).
    static std::vector<uint8_t> TopLeftOfScreen()
    {
        const VideoState& video = CurrentVideoState();
        std::vector<uint8_t> out;
        for (int y = 0; y <= 10; ++y)
            for (int x = 0; x <= 300; ++x) {
                size_t at = static_cast<size_t>(y) * static_cast<size_t>(video.bytesPerLine) + static_cast<size_t>(x);
                out.push_back(at < video.memory.size() ? video.memory[at] : 0);
            }
        return out;
    }

    // True when the read showed `message`: in the text-mode error window, or in the bar
    // of a graphics screen (compared with the bar the same message gives now).
    bool Showed(const GifOutcome& out, const std::string& message)
    {
        std::string trimmed = message.substr(0, message.find_last_not_of(' ') + 1);
        for (const std::string& seen : out.messages)
            if (seen == trimmed) return true;
        if (out.bars.empty() || !GraphicsActive) return false;
        std::vector<uint8_t> expected;
        User().observer = [&] { expected = TopLeftOfScreen(); };
        User().Key(27);
        ShowErrorBox(24, 15, message.c_str());
        User().observer = nullptr;
        for (const auto& bar : out.bars)
            if (bar == expected) return true;
        return false;
    }

    std::filesystem::path folder_;
};
