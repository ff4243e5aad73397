// Shared set-up of the browser tests: two test-made host folders mapped as drives C and D,
// a text screen with the file list's window, and a keyboard fed by a small front end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/video_state.h"

namespace browser_test {

namespace fs = std::filesystem;

// Types the queued keys as the program reads (so more than the 15 keys of the BIOS buffer
// can be typed), records what the screen showed at every read, and turns a wait for input
// that will never come into a test failure instead of a hang.
class TypingFrontEnd final : public FrontEnd {
public:
    std::deque<uint16_t> pending;
    std::vector<std::string> screensAtReads;
    int errorBeeps = 0;

    void InputRead(bool) override
    {
        while (!pending.empty() && !KeyboardFull()) {
            KeyboardPush(pending.front());
            pending.pop_front();
        }
        std::string screen = ScreenText();
        if (screensAtReads.empty() || screensAtReads.back() != screen) screensAtReads.push_back(screen);
    }
    void InputIdle(bool userWait) override
    {
        if (userWait && pending.empty() && KeyboardEmpty() && ++idlePolls > 5000)
            throw std::runtime_error("the program waits for input the test never typed");
    }
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t frequency) override
    {
        if (frequency == 660) ++errorBeeps;
    }
    void Shutdown() override {}

    static std::string ScreenText()
    {
        const auto& memory = CurrentVideoState().textMemory;
        std::string text;
        for (int cell = 0; cell < 80 * 25; ++cell) text += static_cast<char>(memory[cell * 2]);
        return text;
    }

private:
    int idlePolls = 0;
};

class BrowserTest : public ::testing::Test {
protected:
    fs::path root, folderC, folderD;
    TypingFrontEnd* frontEnd = nullptr;

    void SetUp() override
    {
        std::random_device random;
        root = fs::temp_directory_path() / ("kaleidon-browser-" + std::to_string(random()) + std::to_string(random()));
        folderC = root / "c";
        folderD = root / "d";
        fs::create_directories(folderC);
        fs::create_directories(folderD);
        MutableConfig() = PlatformConfig{};
        MutableConfig().drives = {DriveMapping{'C', folderC.string()}, DriveMapping{'D', folderD.string()}};
        DosReset("");
        DosSetDrive(2);
        ASSERT_EQ(DosChangeDirectory("C:\\"), 0);

        SetDefaultSettings();
        // No VESA information until a test asks the BIOS for it: what an earlier test of the
        // same run left there must not decide which modes the arrays find.
        std::memset(VesaInfo, 0, sizeof VesaInfo);
        RunMode = 0;
        GraphicsActive = 0;
        ArrayMode = 0;
        ViewOutcome = 27;
        MarkedCount = 0;
        std::memset(&FileTable, 0, sizeof FileTable);
        EntryCount = 0;
        CurrentPath[0] = '\0';

        KeyboardClear();
        auto typing = std::make_unique<TypingFrontEnd>();
        frontEnd = typing.get();
        SetFrontEnd(std::move(typing));
        ConsoleTextMode(kC80);
        ConsoleWindow(1, 3, 80, 22);
    }

    void TearDown() override
    {
        SetFrontEnd(nullptr);
        KeyboardClear();
        MutableConfig() = PlatformConfig{};
        DosReset("");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static void MakeFile(const fs::path& path, size_t bytes = 0)
    {
        std::ofstream out(path, std::ios::binary);
        out << std::string(bytes, 'x');
    }

    // Keys for the text, then Enter; `enter` = false leaves the Enter off.
    void Type(const std::string& text, bool enter = true)
    {
        for (char c : text) frontEnd->pending.push_back(KeyCodeForCharacter(c));
        if (enter) frontEnd->pending.push_back(KeyCode::enter);
    }
    void PressEnter() { frontEnd->pending.push_back(KeyCode::enter); }
    bool AllTyped() const { return frontEnd->pending.empty() && KeyboardEmpty(); }

    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int entry = 1; entry <= EntryCount; ++entry) names.emplace_back(FileTable.names[entry]);
        return names;
    }
    static int EntryOf(const std::string& name)
    {
        for (int entry = 1; entry <= EntryCount; ++entry)
            if (name == FileTable.names[entry]) return entry;
        return 0;
    }
    static int DriveEntries()
    {
        int drives = 0;
        for (const std::string& name : Names()) drives += name.rfind("  ", 0) == 0;
        return drives;
    }

    // Screen row (1-based) as it stands now.
    static std::string ScreenRow(int row) { return TypingFrontEnd::ScreenText().substr((row - 1) * 80, 80); }
    static uint8_t AttributeAt(int column, int row)
    {
        return CurrentVideoState().textMemory[((row - 1) * 80 + column - 1) * 2 + 1];
    }

    // Whether the error window with `message` was on screen while the program waited.
    // The window is drawn at (24, 10) of the list window: its message line is screen row
    // 14 from column 26.
    bool ErrorWindowShown(const std::string& message) const
    {
        for (const std::string& screen : frontEnd->screensAtReads)
            if (screen.substr(13 * 80 + 25, message.size()) == message) return true;
        return false;
    }
};

}  // namespace browser_test
