#include "ui/menu.h"

#include <cstdlib>
#include <cstring>

#include "core/process_state.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "ui/input.h"

namespace {

// The menu's own colours, the same on every screen.
constexpr uint8_t kFrameAttr = 31;       // white on blue
constexpr uint8_t kEntryAttr = 27;       // light cyan on blue
constexpr uint8_t kDisabledAttr = 23;    // light grey on blue
constexpr uint8_t kHighlightAttr = 75;   // light cyan on red
constexpr uint8_t kShadowAttr = 8;       // dark grey on black
constexpr char kShadow = '\xB1';

struct Menu {
    const char (*texts)[kMenuTextBytes];
    const int16_t* states;
    int count, column, row, width, spacing;
};

int EntryRow(const Menu& menu, int entry) { return menu.row + menu.spacing * entry + 1; }

bool Disabled(const Menu& menu, int entry) { return menu.states[entry] == 1; }

void PutText(int column, int row, const char* text, uint8_t attribute)
{
    ConsoleSetAttribute(attribute);
    ConsoleGotoXY(column, row);
    ConsolePrintf("%.*s", static_cast<int>(strnlen(text, kMenuTextBytes)), text);
}

void PutRepeated(char c, int count)
{
    for (int i = 0; i < count; ++i) ConsolePutChar(static_cast<unsigned char>(c));
}

void PutShadow(int count)
{
    ConsoleSetAttribute(kShadowAttr);
    PutRepeated(kShadow, count);
    ConsoleSetAttribute(kFrameAttr);
}

void DrawEntry(const Menu& menu, int entry, uint8_t attribute)
{
    PutText(menu.column + 1, EntryRow(menu, entry), menu.texts[entry], attribute);
}

void DrawMenu(const Menu& menu, int shadow)
{
    ConsoleSetAttribute(kFrameAttr);
    ConsoleGotoXY(menu.column, menu.row);
    ConsolePutChar(0xDA);
    PutRepeated('\xC4', menu.width);
    ConsolePutChar(0xBF);
    int bottom = menu.row + menu.count * menu.spacing + 2;
    for (int row = menu.row + 1; row < bottom; ++row) {
        ConsoleGotoXY(menu.column, row);
        ConsolePutChar(0xB3);
        PutRepeated(' ', menu.width);
        ConsolePutChar(0xB3);
        if (shadow) PutShadow(1);
    }
    ConsoleGotoXY(menu.column, bottom);
    ConsolePutChar(0xC0);
    PutRepeated('\xC4', menu.width);
    ConsolePutChar(0xD9);
    if (shadow) {
        PutShadow(1);
        ConsoleGotoXY(menu.column + 1, bottom + 1);
        PutShadow(menu.width + 2);
    }
    // Centred on the top border; a title wider than the menu starts left of the middle
    // and may reach past the frame on both sides.
    const char* title = menu.texts[0];
    int titleLength = static_cast<int>(strnlen(title, kMenuTextBytes));
    PutText(menu.column + (menu.width - titleLength) / 2 + 1, menu.row, title, kFrameAttr);
    for (int entry = 1; entry <= menu.count; ++entry)
        DrawEntry(menu, entry, Disabled(menu, entry) ? kDisabledAttr : kEntryAttr);
}

// The next enabled entry from `from` in direction `step` (+1 down, -1 up), wrapping round;
// `from` itself when every other entry is disabled.
int NextEnabled(const Menu& menu, int from, int step)
{
    int entry = from;
    for (int tries = 0; tries < menu.count; ++tries) {
        entry += step;
        if (entry < 1) entry = menu.count;
        if (entry > menu.count) entry = 1;
        if (!Disabled(menu, entry)) return entry;
    }
    return from;
}

void MoveHighlight(const Menu& menu, int& highlighted, int entry)
{
    if (entry == highlighted) return;
    HidePointer();
    DrawEntry(menu, highlighted, kEntryAttr);
    highlighted = entry;
    DrawEntry(menu, highlighted, kHighlightAttr);
}

// The entry whose row the pointer is on, or 0.
int EntryUnderPointer(const Menu& menu, const ConsoleInfo& window)
{
    int left = menu.column + window.windowLeft - 1;
    if (PointerColumn < left || PointerColumn > left + menu.width + 1) return 0;
    int offset = PointerRow - window.windowTop + 1 - menu.row - 1;   // rows below the top border, less one
    if (offset < menu.spacing || offset % menu.spacing != 0) return 0;
    int entry = offset / menu.spacing;
    return entry <= menu.count ? entry : 0;
}

}  // namespace

int MenuSelect(const char (*texts)[kMenuTextBytes], const int16_t* states, int count, int column, int row,
               int width, int spacing, int initial, int shadow)
{
    if (!texts || !states || count < 1) return 0;
    ConsoleInfo window{};
    ConsoleGetInfo(&window);
    Menu menu{texts, states, count, column, row, width, spacing < 1 ? 1 : spacing};

    HidePointer();
    DrawMenu(menu, shadow);
    int highlighted = initial < 1 ? 1 : (initial > count ? count : initial);
    DrawEntry(menu, highlighted, kHighlightAttr);

    for (;;) {
        int key = 0;
        if (KeyWaiting()) {
            key = GetKey();
            LastInputMouse = 0;
        } else if (MousePresent) {
            ShowPointer();
            ReadMotion();
            ReadPointer();
            LastInputMouse = 1;
            if (Buttons & 1) {
                while (ReadPointer() & 1) {
                }
                key = Key::Enter;
            } else if (Buttons & 2) {
                while (ReadPointer() & 2) {
                }
                key = Key::Escape;
            } else if (std::abs(MotionX) > MotionThreshold || std::abs(MotionY) > MotionThreshold) {
                // Following the pointer may rest the highlight on a disabled entry too.
                int entry = EntryUnderPointer(menu, window);
                if (entry) MoveHighlight(menu, highlighted, entry);
            }
        }
        if (key == Key::Enter) {
            HidePointer();
            return highlighted;
        }
        if (key == Key::Escape) {
            HidePointer();
            return 0;
        }
        if (key == Key::Up || key == Key::Down) {
            MoveHighlight(menu, highlighted, NextEnabled(menu, highlighted, key == Key::Up ? -1 : 1));
            // Keep the pointer with the highlight, so a later nudge of the mouse starts there.
            if (!LastInputMouse && MousePresent) SetPointer(column * 8 + 8, EntryRow(menu, highlighted) * 8 + 12);
        }
    }
}
