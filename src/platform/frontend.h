// What the services ask of the front end (window, terminal or headless). The services own all
// machine state; a front end only shows it and feeds input into it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class FrontEnd {
public:
    constexpr FrontEnd() = default;
    virtual ~FrontEnd() = default;

    // Before every keyboard or mouse read. `userWait` is false inside the abort test.
    // The headless harness delivers script events here; the window drains its event queue.
    virtual void InputRead(bool userWait) = 0;

    // A keyboard or mouse poll found nothing for the program. The virtual clock moves on
    // by 1 ms; the window sleeps briefly so an idle program costs no CPU.
    virtual void InputIdle(bool userWait) = 0;

    // Time passes in a delay of the run-time (called before the clock moves on).
    virtual void DelayStarted(uint32_t ms) = 0;

    // Calls from long-running code (time-of-day reads, abort tests, palette loads):
    // the window keeps its screen and event queue fresh at a modest rate.
    virtual void KeepAlive() = 0;

    // The speaker: frequency in Hz, 0 = silent.
    virtual void Speaker(uint32_t frequency) = 0;

    // What the window's title names: the file on screen ("" for none).
    virtual void SetTitle(const std::string& fileName) { (void)fileName; }

    // The program ends; release the window or audio device.
    virtual void Shutdown() = 0;
};

// The front end in use: set only by SetFrontEnd (none shows nothing and takes no input).
// Read inline, since every keyboard poll of the abort test goes through it.
extern FrontEnd* ActiveFrontEndPointer;
inline FrontEnd& ActiveFrontEnd() { return *ActiveFrontEndPointer; }
void SetFrontEnd(std::unique_ptr<FrontEnd> frontEnd);

// The front ends. The window answers null (with a reason) when no display or SDL cannot
// start, the terminal when standard input and output are not a terminal.
std::unique_ptr<FrontEnd> MakeWindowFrontEnd(std::string& error);
std::unique_ptr<FrontEnd> MakeTerminalFrontEnd(std::string& error);
std::unique_ptr<FrontEnd> MakeHeadlessFrontEnd(std::string& error);
