// The headless front end: input comes from the script, the screen goes to snapshots.
//
// Events are handed to the machine as the program reads the keyboard and mouse. Keys are
// typed ahead (into the BIOS buffer) until a barrier; a click is pressed and held until
// the program has looked at the buttons, then released at its next read, so one click is
// seen once. `sync` and `snap` pass only when the program waits for the user with
// nothing left to read, and never inside the abort test.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "platform/config.h"
#include "platform/frontend.h"
#include "platform/headless/script.h"
#include "platform/headless/snapshot.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform.h"

namespace {

class HeadlessFrontEnd final : public FrontEnd {
public:
    HeadlessFrontEnd(std::vector<ScriptEvent> events, bool haveScript)
        : events_(std::move(events)), haveScript_(haveScript) {}

    void InputRead(bool userWait) override
    {
        if (delivering_) return;
        delivering_ = true;
        Deliver(userWait);
        delivering_ = false;
    }

    void InputIdle(bool) override
    {
        if (!ClockIsVirtual()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void DelayStarted(uint32_t ms) override
    {
        if (!ClockIsVirtual()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}

private:
    bool MachineIdle() const { return KeyboardEmpty() && MouseUnseenPresses() == 0 && heldClick_ == 0; }

    void Snapshot(const std::string& name)
    {
        const std::string& folder = Config().snapshotDir;
        if (folder.empty()) return;
        std::string error;
        if (!WriteSnapshot(folder, name, error)) std::fprintf(stderr, "kaleidon: snapshot %s: %s\n", name.c_str(), error.c_str());
    }

    [[noreturn]] void Exhausted()
    {
        if (!haveScript_)
            std::fprintf(stderr, "kaleidon: no display and no input script (KALEIDON_SCRIPT); "
                                 "ending at the first wait for input\n");
        Snapshot("exhausted");
        PlatformExit(75);
    }

    // The program may wait for something the script cannot give it (keys while a click
    // is held, a button it never looks at). Rather than hang, such a run ends as if its
    // script were used up after this many reads without progress.
    static constexpr uint32_t kStuckReads = 200000;
    static constexpr uint64_t kTimedWaitLimitMs = 3600000;

    void Deliver(bool userWait)
    {
        size_t before = next_;
        uint8_t heldBefore = heldClick_;
        DeliverSome(userWait);
        bool progress = next_ != before || heldClick_ != heldBefore;
        bool waiting = next_ < events_.size() && events_[next_].kind == ScriptEvent::Kind::wait;
        stuckReads_ = progress || waiting || !userWait || InTimedWait() ? 0 : stuckReads_ + 1;
        if (stuckReads_ > kStuckReads) {
            std::fprintf(stderr, "kaleidon: the program has not taken the script's next event "
                                 "(line %d) for %u reads; ending\n",
                         next_ < events_.size() ? events_[next_].line : 0, kStuckReads);
            Exhausted();
        }
    }

    void DeliverSome(bool userWait)
    {
        for (;;) {
            // A click is released at the first read after the program has seen it pressed.
            // The read that finds the buttons up belongs to the click's handling (a program
            // waits for the release before it acts), so nothing further is given at it:
            // a barrier after the click passes only once the program has acted on it.
            if (heldClick_) {
                if (MouseUnseenPresses() & heldClick_) return;
                MouseSetButtons(MouseCurrentView().buttons & static_cast<uint8_t>(~heldClick_));
                heldClick_ = 0;
                return;
            }
            if (next_ >= events_.size()) {
                if (userWait && !InTimedWait() && MachineIdle()) Exhausted();
                // Timed waits run out by themselves, but an endless slide show never ends:
                // an hour of clock time after the script is used up, the run ends as well.
                if (!usedUpAt_) usedUpAt_ = ClockMs() + 1;
                if (userWait && ClockMs() + 1 - usedUpAt_ > kTimedWaitLimitMs) {
                    std::fprintf(stderr, "kaleidon: an hour of timed waits after the script was used up; ending\n");
                    Exhausted();
                }
                return;
            }
            const ScriptEvent& event = events_[next_];
            switch (event.kind) {
            case ScriptEvent::Kind::key:
                if (KeyboardFull()) return;
                KeyboardPush(event.key);
                break;
            case ScriptEvent::Kind::mouse:
                MouseMoveTo(event.x, event.y);
                break;
            case ScriptEvent::Kind::click:
                // Keys typed before the click are read before it: the program tests keys first.
                if (!KeyboardEmpty()) return;
                if (event.hasPosition) MouseMoveTo(event.x, event.y);
                MouseSetButtons(MouseCurrentView().buttons | event.buttons);
                heldClick_ = event.buttons;
                ++next_;
                return;
            case ScriptEvent::Kind::press:
                if (!KeyboardEmpty()) return;
                MouseSetButtons(MouseCurrentView().buttons | event.buttons);
                break;
            case ScriptEvent::Kind::release:
                if (MouseUnseenPresses()) return;
                MouseSetButtons(0);
                ++next_;
                return;
            case ScriptEvent::Kind::wait:
                if (!waitArmed_) {
                    waitUntil_ = ClockMs() + event.milliseconds;
                    waitArmed_ = true;
                }
                if (ClockMs() < waitUntil_) return;
                waitArmed_ = false;
                break;
            case ScriptEvent::Kind::sync:
            case ScriptEvent::Kind::snap:
                if (!userWait || !MachineIdle()) return;
                if (event.kind == ScriptEvent::Kind::snap) Snapshot(event.name);
                break;
            }
            ++next_;
        }
    }

    std::vector<ScriptEvent> events_;
    bool haveScript_;
    size_t next_ = 0;
    uint8_t heldClick_ = 0;
    bool waitArmed_ = false;
    uint64_t waitUntil_ = 0;
    bool delivering_ = false;
    uint32_t stuckReads_ = 0;
    uint64_t usedUpAt_ = 0;   // clock time + 1 when the script was used up (0: not yet)
};

}  // namespace

std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(std::string& error)
{
    std::vector<ScriptEvent> events;
    const std::string& path = Config().scriptPath;
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "KALEIDON_SCRIPT: cannot read " + path;
            return nullptr;
        }
        std::ostringstream text;
        text << file.rdbuf();
        if (!ParseScript(text.str(), events, error)) {
            error = "KALEIDON_SCRIPT " + path + ": " + error;
            return nullptr;
        }
    }
    return std::make_unique<HeadlessFrontEnd>(std::move(events), !path.empty());
}
