// The adapter's state, read by the front ends (to show the screen) and by the snapshot
// writer. Only video.cpp and text.cpp change it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/zeroed_memory.h"

enum class ScreenKind { text, indexed, mono };

struct VideoState {
    ScreenKind kind = ScreenKind::text;
    uint16_t mode = 0x03;          // BIOS mode, or the VESA mode number (100h..107h)
    bool vesaMode = false;
    int width = 640, height = 400; // pixels shown (text: 80 x 25 cells of 8 x 16)
    int bytesPerLine = 160;
    ZeroedMemory memory;           // graphics frame buffer (2 MB + a window of slack)
    std::array<uint8_t, 0x10000> textMemory{};  // B800h: character, attribute pairs (80 x 25 used)
    std::array<uint8_t, 768> dac{};             // 256 x (r, g, b), 6-bit
    std::array<uint8_t, 17> paletteRegisters{}; // 16 attribute palette registers + overscan
    int cursorColumn = 0, cursorRow = 0;        // 0-based
    bool cursorVisible = true;
    bool cursorBlock = false;
    uint32_t generation = 0;       // bumped on every change a front end must show
};

const VideoState& CurrentVideoState();
VideoState& MutableVideoState();    // for video.cpp, text.cpp and the graphics library
void MarkScreenChanged();
