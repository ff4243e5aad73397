// Set-up of the help and text-viewer tests: drive C: is a fresh host folder (and the
// current directory), the text screen is clear, and a stand-in user takes one queued step
// (a key, a press or release of mouse buttons, or nothing) each time the program waits
// with nothing left unread, noting first what the screen showed at that moment.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/speaker.h"
#include "platform/video_state.h"
#include "platform/xms.h"
#include "ui/input.h"

namespace screen_user_test {

namespace fs = std::filesystem;

inline std::string ScreenNow()
{
    const auto& memory = CurrentVideoState().textMemory;
    std::string text;
    for (int cell = 0; cell < 80 * 25; ++cell) text += static_cast<char>(memory[cell * 2]);
    return text;
}

// Row 1..25 of a screen taken with ScreenNow.
inline std::string RowOf(const std::string& screen, int row) { return screen.substr((row - 1) * 80, 80); }

inline uint8_t AttributeNow(int column, int row)
{
    return CurrentVideoState().textMemory[((row - 1) * 80 + column - 1) * 2 + 1];
}

class ScreenUser final : public FrontEnd {
public:
    std::deque<std::function<void()>> steps;
    std::vector<std::string> seen;   // the screen before each step was taken

    void InputRead(bool userWait) override
    {
        if (!userWait) return;
        bool unseenPress = Config().mousePresent && MouseUnseenPresses() != 0;
        if (!KeyboardEmpty() || unseenPress) return;
        if (steps.empty()) {
            if (++idleReads > 20000) throw std::runtime_error("the program waits for input the test never gives");
            return;
        }
        idleReads = 0;
        seen.push_back(ScreenNow());
        std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}

private:
    int idleReads = 0;
};

class ScreenUserTest : public ::testing::Test {
protected:
    fs::path folder;
    ScreenUser* user = nullptr;

    void SetUp() override
    {
        std::random_device random;
        folder = fs::temp_directory_path() / ("kaleidon-view-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(folder);
        MutableConfig() = PlatformConfig{};
        MutableConfig().drives = {DriveMapping{'C', folder.string()}};
        DosReset("");
        DosSetDrive(2);
        ASSERT_EQ(DosChangeDirectory("C:\\"), 0);
        XmsReset(MutableConfig().xmsKb);
        ClockStart(true);
        KeyboardClear();
        MouseSetButtons(0);
        SetDefaultSettings();
        GraphicsActive = 0;
        ViewOutcome = 27;
        auto stand = std::make_unique<ScreenUser>();
        user = stand.get();
        SetFrontEnd(std::move(stand));
        ConsoleTextMode(kC80);
        ConsoleClearScreen();
        MouseReset();
    }

    void TearDown() override
    {
        SetFrontEnd(nullptr);
        KeyboardClear();
        MouseSetButtons(0);
        MutableConfig() = PlatformConfig{};
        DosReset("");
        XmsReset(MutableConfig().xmsKb);
        GraphicsActive = 0;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void Key(uint16_t code) { user->steps.push_back([code] { KeyboardPush(code); }); }
    void Char(char c) { Key(KeyCodeForCharacter(c)); }
    void Buttons(uint8_t buttons) { user->steps.push_back([buttons] { MouseSetButtons(buttons); }); }
    void Click(uint8_t buttons)
    {
        Buttons(buttons);
        Buttons(0);
    }
    void Idle() { user->steps.push_back([] {}); }
    bool AllTaken() const { return user->steps.empty(); }
    // The screen the user saw before step `index`.
    const std::string& Seen(size_t index) const { return user->seen.at(index); }

    void WriteFile(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
};

}  // namespace screen_user_test
