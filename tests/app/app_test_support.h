// The fixture the settings, qualifier and file-list tests share.
//
// Drive C: is a fresh host folder (also the current directory, TempDir and SettingsDir),
// the settings start from their defaults, and a stand-in user answers every error window
// with Enter after noting the message it showed, so a test reads the messages as a list of
// texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "options/qualifiers.h"
#include "options/settings_validation.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video_state.h"

// The error window stands at column 24, row 10; its message field is row 12, columns 26-62.
constexpr int kMessageRow = 12, kMessageColumn = 26, kMessageWidth = 37;

inline std::string ScreenText(int row, int from, int to)
{
    std::string text;
    const auto& memory = CurrentVideoState().textMemory;
    for (int column = from; column <= to; ++column)
        text += static_cast<char>(memory[((row - 1) * 80 + column - 1) * 2]);
    return text;
}

// What the message field shows for `message` (a long one is cut to the field).
inline std::string Shown(const std::string& message)
{
    std::string shown = message.substr(0, kMessageWidth);
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

class MessageReader final : public FrontEnd {
public:
    std::vector<std::string> messages;

    void InputRead(bool userWait) override
    {
        if (!userWait || !KeyboardEmpty()) return;
        if (messages.size() > 100) throw std::runtime_error("endless waits for the user");
        std::string text = ScreenText(kMessageRow, kMessageColumn, kMessageColumn + kMessageWidth - 1);
        text.erase(text.find_last_not_of(' ') + 1);
        messages.push_back(text);
        KeyboardPush(KeyCode::enter);
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedWorkingFolder_ = std::filesystem::current_path();
        folder_ = std::filesystem::temp_directory_path() /
                  ("kaleidon-app-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        MutableConfig() = PlatformConfig{};
        MutableConfig().drives = {DriveMapping{'C', folder_.string()}};
        DosReset("");
        std::strcpy(TempDir, "C:\\");
        std::strcpy(SettingsDir, "C:\\");

        ClockStart(true);
        KeyboardClear();
        ConsoleTextMode(kC80);
        ConsoleClearScreen();
        MouseSetButtons(0);
        auto reader = std::make_unique<MessageReader>();
        reader_ = reader.get();
        SetFrontEnd(std::move(reader));

        SetDefaultSettings();
        ArrayMode = 0;
        ArrayAutoSave = 0;
        RunMode = 0;
        MarkedCount = 0;
        GraphicsActive = 0;
        std::memset(&FileTable, 0, sizeof FileTable);
        EntryCount = 0;
    }

    void TearDown() override
    {
        SetFrontEnd(nullptr);
        std::filesystem::current_path(savedWorkingFolder_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        MutableConfig() = PlatformConfig{};
        SetDefaultSettings();
        ArrayMode = 0;
        ArrayAutoSave = 0;
        RunMode = 0;
    }

    const std::vector<std::string>& Messages() const { return reader_->messages; }

    // Runs the command-line parser over `words` (the program path is added in front).
    static void Parse(const std::vector<std::string>& words)
    {
        std::vector<std::string> arguments{"KALEIDON.EXE"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
    }

    std::filesystem::path Host(const std::string& name) const { return folder_ / name; }

    void WriteHostFile(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(Host(name).parent_path());
        std::ofstream(Host(name), std::ios::binary) << text;
    }
    std::string ReadHostFile(const std::string& name) const
    {
        std::ifstream in(Host(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Puts names into the file table as the directory scan would, from entry 1 on.
    static void FillTable(const std::vector<std::string>& names)
    {
        int slot = 1;
        for (const std::string& name : names) {
            std::snprintf(FileTable.names[slot], kFileNameBytes, "%s", name.c_str());
            ++slot;
        }
        EntryCount = static_cast<int16_t>(names.size());
    }

private:
    std::filesystem::path savedWorkingFolder_;
    std::filesystem::path folder_;
    MessageReader* reader_ = nullptr;
};
