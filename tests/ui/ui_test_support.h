// A stand-in for the person at the keyboard, and the fixture the user-interface tests share.
//
// The program's waits loop until something happens, so a test queues what the user does
// before it calls a routine. TestUser hands the queued steps to the machine one at a time
// while the program waits for the user, each some reads after the previous one was taken
// (reads, not clock time: polling a held button does not move the virtual clock), and lets
// an observer look at the screen at every such wait. When the program keeps waiting long
// after the last step, the test fails instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/settings.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video_state.h"
#include "ui/input.h"

class TestUser final : public FrontEnd {
public:
    struct Step {
        uint32_t gapReads;
        std::function<void()> action;
    };

    // Each step is taken once the machine has used up the previous one (no key in the
    // buffer, no press unseen) and the program has waited `gapReads` more times.
    TestUser& Then(std::function<void()> action, uint32_t gapReads = 10)
    {
        steps_.push_back(Step{gapReads, std::move(action)});
        return *this;
    }
    TestUser& Key(uint16_t code) { return Then([code] { KeyboardPush(code); }); }
    TestUser& Type(const std::string& text)
    {
        for (char c : text) Key(KeyCodeForCharacter(c));
        return *this;
    }
    TestUser& Press(uint8_t buttons, uint32_t gapReads = 10)
    {
        return Then([buttons] { MouseSetButtons(buttons); }, gapReads);
    }
    TestUser& Release(uint32_t gapReads = 10) { return Press(0, gapReads); }
    TestUser& MoveTo(int x, int y) { return Then([x, y] { MouseMoveTo(x, y); }); }

    // Called at every read where the program waits for the user, before a step is taken.
    std::function<void()> observer;

    int userReads = 0;       // reads that waited for the user
    int abortReads = 0;      // reads made by the abort test
    uint32_t readsSinceStep = 0;

    void InputRead(bool userWait) override
    {
        if (!userWait) {
            ++abortReads;
            return;
        }
        ++userReads;
        if (observer) observer();
        // A press the program cannot see (no mouse driver) never holds the next step back.
        bool machineIdle = KeyboardEmpty() && (MouseUnseenPresses() == 0 || !Config().mousePresent);
        ++readsSinceStep;
        if (!steps_.empty() && machineIdle && readsSinceStep >= steps_.front().gapReads) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            step.action();
            readsSinceStep = 0;
            return;
        }
        // A program still polling long after the last step is stuck (or waits for input
        // the test never gives): fail rather than hang.
        if (readsSinceStep > 200000)
            throw std::runtime_error("the program waits for input the test never gives");
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}

    bool Finished() const { return steps_.empty(); }

private:
    std::deque<Step> steps_;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MutableConfig() = PlatformConfig{};
        ClockStart(true);
        KeyboardClear();
        if (BgiActive()) BgiCloseGraph();
        ConsoleTextMode(kC80);
        ConsoleClearScreen();
        MouseSetButtons(0);
        MouseReset();
        ArrayMode = 0;
        GraphicsActive = 0;
        MotionThreshold = 0;
        LastInputMouse = 0;
        auto user = std::make_unique<TestUser>();
        user_ = user.get();
        SetFrontEnd(std::move(user));
    }
    void TearDown() override
    {
        SetFrontEnd(nullptr);
        if (BgiActive()) BgiCloseGraph();
        MutableConfig() = PlatformConfig{};
        ArrayMode = 0;
        GraphicsActive = 0;
    }

    void WithoutMouse()
    {
        MutableConfig().mousePresent = false;
        MouseReset();
    }

    TestUser& User() { return *user_; }

    // The screen as it shows: characters of a row between two columns (screen coordinates).
    static std::string ScreenText(int row, int from, int to)
    {
        std::string text;
        const auto& memory = CurrentVideoState().textMemory;
        for (int column = from; column <= to; ++column)
            text += static_cast<char>(memory[((row - 1) * 80 + column - 1) * 2]);
        return text;
    }
    static uint8_t ScreenAttr(int column, int row)
    {
        return CurrentVideoState().textMemory[((row - 1) * 80 + column - 1) * 2 + 1];
    }
    // Attributes of a run of cells, for comparing whole rows at once.
    static std::vector<uint8_t> ScreenAttrs(int row, int from, int to)
    {
        std::vector<uint8_t> attrs;
        for (int column = from; column <= to; ++column) attrs.push_back(ScreenAttr(column, row));
        return attrs;
    }

private:
    TestUser* user_ = nullptr;
};
