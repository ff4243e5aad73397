#include "platform/window/window_map.h"

#include "platform/keyboard.h"

namespace {

struct EditingKey {
    SDL_Keycode key;
    uint16_t plain, withCtrl;
};

// The grey editing keys. Ctrl-Up, Ctrl-Down, Ctrl-Ins and Ctrl-Del have no code of their
// own in the BIOS read the program uses; they act as the plain key.
constexpr EditingKey kEditingKeys[] = {
    {SDLK_HOME, KeyCode::home, 0x7700},         {SDLK_UP, KeyCode::up, KeyCode::up},
    {SDLK_PAGEUP, KeyCode::pageUp, 0x8400},     {SDLK_LEFT, KeyCode::left, KeyCode::ctrlLeft},
    {SDLK_RIGHT, KeyCode::right, KeyCode::ctrlRight}, {SDLK_END, KeyCode::end, 0x7500},
    {SDLK_DOWN, KeyCode::down, KeyCode::down},  {SDLK_PAGEDOWN, KeyCode::pageDown, 0x7600},
    {SDLK_INSERT, KeyCode::insert, KeyCode::insert}, {SDLK_DELETE, KeyCode::del, KeyCode::del},
};

struct KeypadKey {
    SDL_Keycode key;
    SDL_Keycode editing;   // what it is with NumLock off (0: nothing)
    char digit;            // with NumLock on
    uint8_t scan;
};

constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_7, SDLK_HOME, '7', 0x47},   {SDLK_KP_8, SDLK_UP, '8', 0x48},
    {SDLK_KP_9, SDLK_PAGEUP, '9', 0x49}, {SDLK_KP_4, SDLK_LEFT, '4', 0x4B},
    {SDLK_KP_5, 0, '5', 0x4C},           {SDLK_KP_6, SDLK_RIGHT, '6', 0x4D},
    {SDLK_KP_1, SDLK_END, '1', 0x4F},    {SDLK_KP_2, SDLK_DOWN, '2', 0x50},
    {SDLK_KP_3, SDLK_PAGEDOWN, '3', 0x51}, {SDLK_KP_0, SDLK_INSERT, '0', 0x52},
    {SDLK_KP_PERIOD, SDLK_DELETE, '.', 0x53},
};

uint16_t EditingCode(SDL_Keycode key, bool ctrl)
{
    for (const EditingKey& e : kEditingKeys)
        if (e.key == key) return ctrl ? e.withCtrl : e.plain;
    return 0;
}

uint16_t Extended(int scan) { return static_cast<uint16_t>(scan << 8); }

}  // namespace

KeyPress MapKeyDown(SDL_Keycode key, uint16_t modifiers)
{
    bool shift = modifiers & KMOD_SHIFT;
    bool ctrl = modifiers & KMOD_CTRL;
    bool alt = modifiers & KMOD_ALT;
    bool numLock = modifiers & KMOD_NUM;

    // Every key handled here owns the text event the host may send with it.
    auto handled = [](uint16_t code) { return KeyPress{code, true}; };

    if (uint16_t code = EditingCode(key, ctrl)) return handled(code);

    for (const KeypadKey& k : kKeypad) {
        if (k.key != key) continue;
        // Shift turns the keypad the other way, as on the PC.
        if (numLock != shift) return handled(static_cast<uint16_t>(k.scan << 8 | k.digit));
        return handled(k.editing ? EditingCode(k.editing, ctrl) : 0);
    }

    if (key >= SDLK_F1 && key <= SDLK_F10) {
        int index = static_cast<int>(key - SDLK_F1);
        int first = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return handled(Extended(first + index));
    }

    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return handled(ctrl ? 0x1C0A : KeyCode::enter);
    case SDLK_ESCAPE: return handled(KeyCode::escape);
    case SDLK_BACKSPACE: return handled(ctrl ? 0x0E7F : KeyCode::backspace);
    case SDLK_TAB: return handled(shift ? 0x0F00 : KeyCode::tab);
    default: break;
    }

    bool printable = key >= 0x20 && key < 0x7F;
    if (!printable) return {};
    // Ctrl together with Alt is how some hosts type AltGr characters: leave it to the text.
    if (ctrl == alt) return {};
    if (key >= 'a' && key <= 'z') {
        uint16_t scan = KeyCodeForCharacter(static_cast<char>(key)) & 0xFF00;
        if (ctrl) return handled(static_cast<uint16_t>(scan | (key - 'a' + 1)));
        return handled(scan);
    }
    if (alt && key >= '1' && key <= '9') return handled(Extended(0x78 + static_cast<int>(key - '1')));
    if (alt && key == '0') return handled(Extended(0x81));
    // Other Ctrl and Alt combinations give nothing the program reads; keep their text out.
    return handled(0);
}

uint16_t MapTextCharacter(unsigned char character)
{
    if (character < 0x20 || character >= 0x7F) return 0;
    return KeyCodeForCharacter(static_cast<char>(character));
}

bool IsFullScreenKey(SDL_Keycode key, uint16_t modifiers)
{
    bool alt = modifiers & KMOD_ALT;
    return key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
}
