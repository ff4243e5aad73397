#include "platform/window/window_map.h"

#include "platform/keyboard.h"

namespace {

struct HostEditingKey {
    SDL_Keycode key;
    EditingKey pcKey;
};

constexpr HostEditingKey kEditingKeys[] = {
    {SDLK_HOME, EditingKey::home},     {SDLK_UP, EditingKey::up},       {SDLK_PAGEUP, EditingKey::pageUp},
    {SDLK_LEFT, EditingKey::left},     {SDLK_RIGHT, EditingKey::right}, {SDLK_END, EditingKey::end},
    {SDLK_DOWN, EditingKey::down},     {SDLK_PAGEDOWN, EditingKey::pageDown},
    {SDLK_INSERT, EditingKey::insert}, {SDLK_DELETE, EditingKey::del},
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
    for (const HostEditingKey& e : kEditingKeys)
        if (e.key == key) return EditingKeyCode(e.pcKey, ctrl);
    return 0;
}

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

    if (key >= SDLK_F1 && key <= SDLK_F10)
        return handled(FunctionKeyCode(static_cast<int>(key - SDLK_F1) + 1, shift, ctrl, alt));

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
    if (uint16_t code = ModifiedCharacterCode(static_cast<char>(key), ctrl, alt)) return handled(code);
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
