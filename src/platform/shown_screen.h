// What a front end's picture in hand was made from, so it can tell whether the screen
// changed since (the window and the terminal both draw only then).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/mouse.h"
#include "platform/video_state.h"

// What the pictures in hand were made from. Programs write video memory through a pointer, so
// the generation counter alone does not tell that the screen changed: the visible memory
// itself is compared (a fraction of a millisecond even for the largest mode).
class ShownScreen {
public:
    bool Matches(const VideoState& v, const MouseView& mouse) const
    {
        if (!valid_) return false;
        if (v.kind != kind_ || v.mode != mode_ || v.width != width_ || v.height != height_ ||
            v.bytesPerLine != bytesPerLine_ || v.generation != generation_)
            return false;
        if (v.dac != dac_ || v.paletteRegisters != paletteRegisters_) return false;
        if (!SameMouse(mouse)) return false;
        if (v.kind == ScreenKind::text) {
            if (v.cursorColumn != cursorColumn_ || v.cursorRow != cursorRow_ ||
                v.cursorVisible != cursorVisible_ || v.cursorBlock != cursorBlock_)
                return false;
            return std::memcmp(v.textMemory.data(), text_.data(), text_.size()) == 0;
        }
        size_t size = VisibleBytes(v);
        return size == memory_.size() && std::memcmp(v.memory.data(), memory_.data(), size) == 0;
    }

    void Remember(const VideoState& v, const MouseView& mouse)
    {
        valid_ = true;
        kind_ = v.kind;
        mode_ = v.mode;
        width_ = v.width;
        height_ = v.height;
        bytesPerLine_ = v.bytesPerLine;
        generation_ = v.generation;
        dac_ = v.dac;
        paletteRegisters_ = v.paletteRegisters;
        mouse_ = mouse;
        cursorColumn_ = v.cursorColumn;
        cursorRow_ = v.cursorRow;
        cursorVisible_ = v.cursorVisible;
        cursorBlock_ = v.cursorBlock;
        if (v.kind == ScreenKind::text) {
            std::memcpy(text_.data(), v.textMemory.data(), text_.size());
            memory_.clear();
        } else {
            memory_.assign(v.memory.begin(), v.memory.begin() + static_cast<std::ptrdiff_t>(VisibleBytes(v)));
        }
    }

    void Forget() { valid_ = false; }

private:
    static size_t VisibleBytes(const VideoState& v)
    {
        if (v.bytesPerLine <= 0 || v.height <= 0) return 0;
        size_t wanted = static_cast<size_t>(v.bytesPerLine) * static_cast<size_t>(v.height);
        return std::min(wanted, v.memory.size());
    }

    bool SameMouse(const MouseView& m) const
    {
        if (m.pointerShown != mouse_.pointerShown) return false;
        if (!m.pointerShown) return true;
        return m.x == mouse_.x && m.y == mouse_.y && m.minX == mouse_.minX && m.maxX == mouse_.maxX &&
               m.minY == mouse_.minY && m.maxY == mouse_.maxY;
    }

    bool valid_ = false;
    ScreenKind kind_ = ScreenKind::text;
    uint16_t mode_ = 0;
    int width_ = 0, height_ = 0, bytesPerLine_ = 0;
    uint32_t generation_ = 0;
    std::array<uint8_t, 768> dac_{};
    std::array<uint8_t, 17> paletteRegisters_{};
    MouseView mouse_{};
    int cursorColumn_ = 0, cursorRow_ = 0;
    bool cursorVisible_ = false, cursorBlock_ = false;
    std::array<uint8_t, 80 * 25 * 2> text_{};
    std::vector<uint8_t> memory_;
};
