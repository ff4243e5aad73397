// The input script of a headless run: one event per line (see docs/harness.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptEvent {
    enum class Kind { key, mouse, click, press, release, wait, sync, snap };
    Kind kind = Kind::key;
    uint16_t key = 0;          // key: BIOS code
    int x = 0, y = 0;          // mouse, click (when hasPosition)
    bool hasPosition = false;
    uint8_t buttons = 0;       // click, press: bit 0 left, bit 1 right
    uint32_t milliseconds = 0; // wait
    std::string name;          // snap
    int line = 0;              // line in the script, for messages
};

// Parses a script. On a bad line returns false with "script line N: what is wrong".
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);
// The BIOS code for a key name of the script (Enter, F5, Alt-F9, a single character), or 0.
uint16_t ScriptKeyCode(const std::string& name);
