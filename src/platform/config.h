// Configuration of the emulated PC, read once from the environment at start.
// Every KALEIDON_* variable is checked here; a malformed one stops the program with
// status 2 before anything else runs, naming the variable and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class DisplayKind { window, terminal, headless };

// How the terminal front end draws graphics modes: as it finds the terminal, or as told.
enum class TerminalGraphics { automatic, sixel, kitty, blocks };

struct DriveMapping {
    char letter = 'C';       // 'A'..'Z'
    std::string hostFolder;  // absolute host path, no trailing slash except "/"
};

// A drive that starts with only `freeBytes` free (a small or nearly full disk).
struct DriveSpace {
    char letter = 'C';
    uint32_t freeBytes = 0;  // at most 2^31 - 1
};

struct PlatformConfig {
    DisplayKind display = DisplayKind::window;
    bool displayChosen = false;                 // KALEIDON_DISPLAY was given
    std::string scriptPath;                     // KALEIDON_SCRIPT
    std::string snapshotDir;                    // KALEIDON_SNAPSHOTS
    std::string tracePath;                      // KALEIDON_TRACE
    bool vesaPresent = true;                    // KALEIDON_VESA=none clears it
    std::vector<uint16_t> vesaModes{0x100, 0x101, 0x103, 0x105, 0x107};  // KALEIDON_VESA
    uint32_t xmsKb = 65535;                     // KALEIDON_XMS_KB (0 = no driver)
    std::vector<DriveMapping> drives{DriveMapping{'C', "/"}};   // KALEIDON_DRIVES, by letter
    std::vector<DriveSpace> driveSpace;         // KALEIDON_DRIVE_FREE
    std::string lpt[2];                         // KALEIDON_LPT1, KALEIDON_LPT2 (empty = not selected)
    bool realClock = false;                     // KALEIDON_CLOCK=real (headless only)
    bool sound = true;                          // KALEIDON_SOUND=0 mutes the window's speaker
    bool mousePresent = true;                   // KALEIDON_MOUSE=0 removes the mouse driver
    TerminalGraphics terminalGraphics = TerminalGraphics::automatic;   // KALEIDON_TERMINAL_GRAPHICS
};

// Parses the configuration from a getenv-like lookup. On a malformed value returns false
// and puts a one-line message naming the variable into `error`.
bool ParsePlatformConfig(const char* (*lookup)(const char* name), PlatformConfig& config,
                         std::string& error);

// The configuration in force (filled by PlatformStart).
const PlatformConfig& Config();
PlatformConfig& MutableConfig();
