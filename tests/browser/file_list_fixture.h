// The file-list tests: the browser folders, plus a user who presses keys, moves and clicks
// the mouse one step at a time while the list waits, counts the beeps, and keeps every
// screen the program showed while it waited.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/file_list.h"
#include "browser_fixture.h"
#include "platform/mouse.h"
#include "ui/input.h"

namespace browser_test {

class ListUser final : public FrontEnd {
public:
    std::deque<std::function<void()>> steps;
    std::vector<std::string> screensAtReads;
    int doneBeeps = 0;
    int errorBeeps = 0;

    void InputRead(bool userWait) override
    {
        if (!userWait) return;
        std::string screen = TypingFrontEnd::ScreenText();
        if (screensAtReads.empty() || screensAtReads.back() != screen) screensAtReads.push_back(screen);
        // The next step waits until the machine has taken the last one (no key left in the
        // buffer, no press the program has not looked at) and the program has read a few
        // more times, so that one pass of a loop sees one step.
        bool idle = KeyboardEmpty() && MouseUnseenPresses() == 0;
        ++readsWithoutStep;
        if (idle && !steps.empty() && readsWithoutStep > kGapReads) {
            std::function<void()> step = std::move(steps.front());
            steps.pop_front();
            step();
            readsWithoutStep = 0;
            return;
        }
        if (readsWithoutStep > 200000) throw std::runtime_error("the program waits for input the test never gives");
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t frequency) override
    {
        if (frequency == 400) ++doneBeeps;
        if (frequency == 660) ++errorBeeps;
    }
    void Shutdown() override {}

private:
    static constexpr int kGapReads = 8;
    int readsWithoutStep = 0;
};

class FileListTest : public BrowserTest {
protected:
    ListUser* user = nullptr;

    void SetUp() override
    {
        BrowserTest::SetUp();
        auto listUser = std::make_unique<ListUser>();
        user = listUser.get();
        SetFrontEnd(std::move(listUser));
        frontEnd = nullptr;   // the typing front end is gone
        MouseSetButtons(0);
        MouseReset();
        LastInputMouse = 0;
        AdvanceAfterMark = 0;
    }

    // --- what the user does -------------------------------------------------------------
    void Key(uint16_t code) { user->steps.push_back([code] { KeyboardPush(code); }); }
    void Keys(std::initializer_list<uint16_t> codes)
    {
        for (uint16_t code : codes) Key(code);
    }
    void Letter(char c) { Key(KeyCodeForCharacter(c)); }
    void Do(std::function<void()> action) { user->steps.push_back(std::move(action)); }
    // A click on a text cell (screen column and row, 1-based).
    void Click(int column, int row, uint8_t button = 1)
    {
        Do([column, row] { MouseMoveTo((column - 1) * 8, (row - 1) * 8); });
        Do([button] { MouseSetButtons(button); });
        Do([] { MouseSetButtons(0); });
    }
    void MoveMouse(int column, int row)
    {
        Do([column, row] { MouseMoveTo((column - 1) * 8, (row - 1) * 8); });
    }
    bool AllDone() const { return user->steps.empty() && KeyboardEmpty(); }

    // --- the table ----------------------------------------------------------------------
    // A table of `count` entries without touching the disk: drives, then directories,
    // then files, as a scan would order them.
    static void FakeTable(int count, int drives = 0, int directories = 0)
    {
        std::memset(&FileTable, 0, sizeof FileTable);
        for (int entry = 1; entry <= count; ++entry) {
            std::string name;
            if (entry <= drives) name = std::string("  ") + static_cast<char>('A' + entry - 1) + ": ";
            else if (entry <= drives + directories) name = " DIR" + std::to_string(entry);
            else name = "F" + std::string(4 - std::min<size_t>(4, std::to_string(entry).size()), '0') + std::to_string(entry) + ".GIF";
            std::memcpy(FileTable.names[entry], name.c_str(), std::min<size_t>(name.size(), kFileNameBytes - 1));
            FileTable.sizes[entry] = entry;
        }
        EntryCount = static_cast<int16_t>(count);
        MarkedCount = 0;
        std::snprintf(CurrentPath, sizeof CurrentPath, "C:\\PICS");
    }

    // Puts the view at `first` with the cursor on grid column `column` (0..3), row `row`.
    static void PlaceView(int first, int column, int row)
    {
        FirstShown = static_cast<int16_t>(first);
        CursorX = PreviousX = static_cast<int16_t>(column * 18 + 1);
        CursorY = PreviousY = static_cast<int16_t>(row);
        DrawListPage();
    }
    static int CursorColumn() { return CursorX / 18; }

    static std::vector<std::pair<std::string, int>> MarkedNames()
    {
        std::vector<std::pair<std::string, int>> marked;
        for (int entry = 1; entry <= EntryCount; ++entry)
            if (FileTable.marks[entry]) marked.emplace_back(FileTable.names[entry], FileTable.marks[entry]);
        return marked;
    }

    // --- the screen ---------------------------------------------------------------------
    static std::vector<uint8_t> RowAttributes(int row)
    {
        std::vector<uint8_t> attrs;
        for (int column = 1; column <= 80; ++column) attrs.push_back(AttributeAt(column, row));
        return attrs;
    }
    // Whether some screen shown while the program waited held `text` at (column, row).
    bool Shown(const std::string& text, int column, int row) const
    {
        for (const std::string& screen : user->screensAtReads)
            if (screen.compare((row - 1) * 80 + column - 1, text.size(), text) == 0) return true;
        return false;
    }
    bool ErrorShown(const std::string& message) const { return Shown(message, 26, 14); }
};

}  // namespace browser_test
