// The machine every reader fuzz target runs on: drive C: in a fresh temp folder, a
// graphics mode already on (so no mode menu), a virtual clock, and a stand-in user who
// answers every wait with Enter (and now and then Escape, in case a screen does not take
// Enter), so no input can leave a reader waiting forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/process_state.h"
#include "core/settings.h"
#include "display/shell.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "readers/reader_frame.h"
#include "ui/input.h"

namespace {

class EnterPresser final : public FrontEnd {
public:
    void InputRead(bool userWait) override
    {
        if (!userWait || !KeyboardEmpty()) return;
        ++waits_;
        KeyboardPush(waits_ % 8 == 0 ? KeyCode::escape : KeyCode::enter);
        // A reader that keeps asking long after every answer is a hang worth reporting.
        if (waits_ > 100000) {
            std::fprintf(stderr, "fuzz: the reader keeps waiting for the user\n");
            std::abort();
        }
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
    void Reset() { waits_ = 0; }

private:
    uint32_t waits_ = 0;
};

struct Machine {
    std::filesystem::path folder;
    EnterPresser* user = nullptr;
    int driver = 0;

    Machine()
    {
        folder = std::filesystem::temp_directory_path() / ("kaleidon-fuzz-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        auto frontEnd = std::make_unique<EnterPresser>();
        user = frontEnd.get();
        SetFrontEnd(std::move(frontEnd));
        MutableConfig() = PlatformConfig{};
        MutableConfig().drives = {DriveMapping{'C', folder.string()}};
        MutableConfig().vesaModes = {0x100, 0x101, 0x103, 0x105, 0x107};
        ClockStart(true);
        driver = BgiInstallUserDriver("BGI256");
    }
    ~Machine()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The state a fresh view starts from.
    void Reset()
    {
        user->Reset();
        KeyboardClear();
        if (BgiActive()) BgiCloseGraph();
        // A mode change clears the whole video memory: only when a read left another mode.
        if (VideoGetMode() != kTextMode) ConsoleTextMode(kC80);
        ConsoleWindow(1, 1, 80, 25);
        ConsoleClearScreen();
        MouseSetButtons(0);
        MouseReset();
        DosReset("");
        XmsReset(MutableConfig().xmsKb);
        ImageHandle = IndexPageHandle = ScratchHandle = TrueColourHandle = kNoBlock;
        SetDefaultSettings();
        Settings.BeepAfterDisplay = 0;
        ArrayMode = 0;
        GraphicsActive = 0;
        MotionThreshold = 0;
        LastInputMouse = 0;
        RunMode = 0;
        MarkedCount = 1;
        ImageStatus = kStatusGoingOn;
        DisplayState = DisplayStateRecord{};
        ImageHeader = ImageHeaderRecord{};
        BackgroundIndex = 0;
        Bgi256Driver = driver;
        VesaGetInfo(VesaInfo);
        NoVesa = 0;
        std::snprintf(TempDir, sizeof TempDir, "C:\\");
    }
};

// Writes the input as C:\\<name> and fills a request for a single view of it.
inline ViewRequest FuzzRequest(Machine& machine, const char* name, const uint8_t* data, size_t size)
{
    {
        std::ofstream out(machine.folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ViewRequest request;
    request.imageCount = 1;
    request.imageNumber = 1;
    request.graphicsModeActive = true;
    std::snprintf(request.fileName, sizeof request.fileName, "C:\\%s", name);
    return request;
}

// The extended memory of a store-only machine: room for a picture of about a million
// pixels. A header may claim a picture of 65535 lines, and a store is cleared or filled
// whole before decoding begins: with the full 64 MB most of the time would go to clearing
// stores the data never reach. Larger claims meet the program's allocation message.
constexpr uint32_t kStoreOnlyXmsKb = 256;

// The same for a store-only read: header, checks and decoding into the store, with no
// panel, no mode change, no viewer and no waits, so that a target runs many inputs a second.
inline ViewRequest StoreOnlyRequest(Machine& machine, const char* name, const uint8_t* data, size_t size)
{
    XmsReset(kStoreOnlyXmsKb);
    ViewRequest request = FuzzRequest(machine, name, data, size);
    request.storeOnly = true;
    return request;
}

// Releases what a read may have left and goes back to text mode.
inline void FuzzCleanUp()
{
    XmemFree(ImageHandle);
    XmemFree(ScratchHandle);
    XmemFree(TrueColourHandle);
    XmemFree(IndexPageHandle);
    if (BgiActive()) BgiCloseGraph();
    if (VideoGetMode() != kTextMode) VideoSetMode(kTextMode);
}

}  // namespace

