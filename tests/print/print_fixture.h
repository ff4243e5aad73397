// Set-up of the print tests: drive C: and the current directory are a fresh temporary
// folder, the print settings are fixed (print to a file, no gamma, no fixed top margin,
// both margins centred), a picture made by the test lies in the line store as a reader
// leaves it, and a 256-colour screen shows it with its palette.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/display_fixture.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "print/pcl_reader.h"
#include "print/print_job.h"
#include "print/printer_channel.h"
#include "support/run_program.h"

// A front end that watches a print job: it calls `onAbortRead` with the count of abort
// tests so far at each of them, and ends every wait for the user with Escape (counting
// them), so that the messages of the print command never hold a test up.
class JobWatcher final : public FrontEnd {
public:
    std::function<void(int)> onAbortRead;
    int abortReads = 0;
    int userWaits = 0;

    void InputRead(bool userWait) override
    {
        if (!userWait) {
            ++abortReads;
            if (onAbortRead) onAbortRead(abortReads);
            return;
        }
        if (++userWaits > 100000) throw std::runtime_error("the program keeps waiting for the user");
        if (KeyboardEmpty()) KeyboardPush(KeyCode::escape);
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
};

class PrintTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        folder_ = std::make_unique<TempFolder>();
        savedFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_->path());
        MutableConfig().drives = {DriveMapping{'C', folder_->path()}};
        DosReset("");
        PrinterReset("", "");
        PrinterChannel = PrinterChannelRecord{};
        Settings.PrinterPort = kPrintToFile;
        Settings.PrinterModel = 0;
        Settings.PrintStyle = 1;
        Settings.Resolution = 75;
        Settings.PrintWidth = 1.0f;
        Settings.Rotation = 0;
        Settings.Gamma = 0.0f;
        Settings.FixedTopMargin = 0.0f;
        Settings.TopMargin = 99.0f;
        Settings.LeftMargin = 99.0f;
        Settings.PrintCompression = 0;
    }

    // Puts the job watcher in place of the stand-in user.
    JobWatcher& Watch()
    {
        auto watcher = std::make_unique<JobWatcher>();
        JobWatcher& watching = *watcher;
        SetFrontEnd(std::move(watcher));
        return watching;
    }

    void TearDown() override
    {
        ClosePrintFile();
        PrinterReset("", "");
        std::filesystem::current_path(savedFolder_);
        DisplayTest::TearDown();
        folder_.reset();
    }

    // A palette picture in the image store with `palette` on screen in mode 101h (or the
    // smallest mode that holds it).
    void ShowPicture(int width, int height, const std::function<uint8_t(int, int)>& pixel, const ScreenPalette& palette)
    {
        StorePicture(width, height, pixel);
        ImageHeader.palette = palette;
        WorkingPalette = palette;
        ChooseUiColours(WorkingPalette);
        ASSERT_NE(FindVesaMode(width, height, kPackedPixelModel, 8), kNoMode);
        ASSERT_TRUE(EnterGraphicsMode());
    }

    // A two-colour picture of kind GEM IMG in the store as packed bits, 1 = white (the
    // padding bits of each row's last byte too, wherever `black` says so), on a 256-colour
    // screen as the colour viewer shows it.
    void ShowMonoPicture(int width, int height, const std::function<bool(int, int)>& black)
    {
        const int lineBytes = (width + 7) / 8;
        XmemFree(ImageHandle);
        ImageHeader.kind = ImageKind::GemImg;
        ImageHeader.width = ImageHeader.monoWidth = static_cast<uint16_t>(width);
        ImageHeader.height = ImageHeader.monoHeight = static_cast<uint16_t>(height);
        ImageHeader.lineBytes = ImageHeader.monoLineBytes = static_cast<uint16_t>(lineBytes);
        ASSERT_EQ(XmemOpen(height * XmemEven(lineBytes), &ImageHandle), 1);
        std::vector<uint8_t> row(static_cast<size_t>(XmemEven(lineBytes)));
        for (int y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < 8 * lineBytes; ++x)
                if (!black(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            XmemPutLine(row.data(), y, lineBytes, ImageHandle);
        }
        BuildTwoColourPalette(ImageHeader.palette);
        WorkingPalette = ImageHeader.palette;
        ASSERT_NE(FindVesaMode(width, height, kPackedPixelModel, 8), kNoMode);
        ASSERT_TRUE(EnterGraphicsMode());
    }

    // Entry 0 black, 255 white, the rest a spread of colours.
    static ScreenPalette BlackWhitePalette()
    {
        ScreenPalette palette;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) palette.rgb[i][c] = static_cast<uint8_t>((i * (c + 3)) % 64);
        palette.rgb[0][0] = palette.rgb[0][1] = palette.rgb[0][2] = 0;
        palette.rgb[255][0] = palette.rgb[255][1] = palette.rgb[255][2] = 63;
        return palette;
    }

    PrintSource Source()
    {
        return PrintSource{&ImageHandle, "PICTURE.BMP"};
    }

    // The print file of PICTURE.BMP, as a byte string.
    std::string PrintedFile() const { return folder_->Read("PICTURE.klp"); }
    bool PrintFileExists() const { return std::filesystem::exists(std::filesystem::path(folder_->path()) / "PICTURE.klp"); }

    const std::string& Folder() const { return folder_->path(); }

    static std::string ReadHostFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::array<uint8_t, 3> DacEntry(int index)
    {
        const auto& dac = CurrentVideoState().dac;
        const size_t at = static_cast<size_t>(index) * 3;
        return {dac[at], dac[at + 1], dac[at + 2]};
    }
    static bool DacShows(const ScreenPalette& palette)
    {
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                if (DacEntry(i)[static_cast<size_t>(c)] != palette.rgb[i][c]) return false;
        return true;
    }

private:
    std::unique_ptr<TempFolder> folder_;
    std::filesystem::path savedFolder_;
};
