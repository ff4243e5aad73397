#include "platform/terminal/terminal_input.h"

#include <cstdlib>

#include "platform/keyboard.h"

namespace {

constexpr char kEsc = '\x1b';

struct Modifiers {
    bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + a bit mask of Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as Alt).
Modifiers FromParameter(int parameter)
{
    Modifiers m;
    if (parameter < 2) return m;
    int bits = parameter - 1;
    m.shift = bits & 1;
    m.alt = (bits & 2) || (bits & 8);
    m.ctrl = bits & 4;
    return m;
}

void Key(std::vector<TerminalEvent>& out, uint16_t code)
{
    if (!code) return;
    TerminalEvent event;
    event.key = code;
    out.push_back(event);
}

uint16_t Editing(EditingKey key, const Modifiers& m) { return EditingKeyCode(key, m.ctrl); }
uint16_t Function(int number, const Modifiers& m) { return FunctionKeyCode(number, m.shift, m.ctrl, m.alt); }

// A key's character, as the BIOS reads it with these modifiers.
uint16_t CharacterKey(char32_t c, const Modifiers& m)
{
    switch (c) {
    case 13: return m.ctrl ? 0x1C0A : KeyCode::enter;
    case 27: return KeyCode::escape;
    case 9: return m.shift ? 0x0F00 : KeyCode::tab;
    case 8:
    case 127: return m.ctrl ? 0x0E7F : KeyCode::backspace;
    default: break;
    }
    if (c < 0x20 || c >= 0x7F) return 0;
    if (m.ctrl || m.alt) return ModifiedCharacterCode(static_cast<char>(c), m.ctrl, m.alt);
    return KeyCodeForCharacter(static_cast<char>(c));
}

// A byte typed alone: a character, or a control character (Ctrl and a letter).
uint16_t PlainByte(unsigned char c)
{
    switch (c) {
    case '\r': return KeyCode::enter;
    case '\n': return 0x1C0A;   // Ctrl-Enter (Ctrl-J)
    case '\t': return KeyCode::tab;
    case 0x7F:
    case 0x08: return KeyCode::backspace;
    case 0x1C: return 0x2B1C;   // Ctrl-Backslash
    case 0x1D: return 0x1B1D;   // Ctrl-]
    case 0x1E: return 0x071E;   // Ctrl-^
    case 0x1F: return 0x0C1F;   // Ctrl-_
    default: break;
    }
    if (c >= 1 && c <= 26) return ModifiedCharacterCode(static_cast<char>('a' + c - 1), true, false);
    if (c >= 0x20 && c < 0x7F) return KeyCodeForCharacter(static_cast<char>(c));
    return 0;
}

// The numbers of a CSI's parameters (sub-parameters after ':' are passed over; a missing
// number is 0).
std::vector<int> Numbers(std::string_view text)
{
    std::vector<int> numbers;
    int value = 0;
    bool skipping = false;
    for (char c : text) {
        if (c == ';') {
            numbers.push_back(value);
            value = 0;
            skipping = false;
        } else if (c == ':') {
            skipping = true;
        } else if (c >= '0' && c <= '9' && !skipping) {
            if (value < 1000000) value = value * 10 + (c - '0');
        }
    }
    numbers.push_back(value);
    return numbers;
}

int Parameter(const std::vector<int>& numbers, size_t index, int fallback)
{
    return index < numbers.size() && numbers[index] > 0 ? numbers[index] : fallback;
}

// ESC [ n ~ (and rxvt's n $, n ^, n @): the VT220 keypad and function keys.
uint16_t TildeKey(int number, const Modifiers& m)
{
    switch (number) {
    case 1:
    case 7: return Editing(EditingKey::home, m);
    case 2: return Editing(EditingKey::insert, m);
    case 3: return Editing(EditingKey::del, m);
    case 4:
    case 8: return Editing(EditingKey::end, m);
    case 5: return Editing(EditingKey::pageUp, m);
    case 6: return Editing(EditingKey::pageDown, m);
    case 11: case 12: case 13: case 14: case 15: return Function(number - 10, m);
    case 17: case 18: case 19: case 20: case 21: return Function(number - 11, m);
    case 23: case 24: return Function(number - 12, m);
    default: return 0;
    }
}

// The final letters shared by CSI and SS3: arrows, Home, End and F1-F4.
uint16_t LetterKey(char final, const Modifiers& m)
{
    switch (final) {
    case 'A': return Editing(EditingKey::up, m);
    case 'B': return Editing(EditingKey::down, m);
    case 'C': return Editing(EditingKey::right, m);
    case 'D': return Editing(EditingKey::left, m);
    case 'H': return Editing(EditingKey::home, m);
    case 'F': return Editing(EditingKey::end, m);
    case 'P': return Function(1, m);
    case 'Q': return Function(2, m);
    case 'R': return Function(3, m);
    case 'S': return Function(4, m);
    default: return 0;
    }
}

// The kitty keyboard protocol's CSI code ; modifiers u.
uint16_t KittyKey(int code, const Modifiers& m)
{
    if (code >= 57399 && code <= 57408) return CharacterKey(static_cast<char32_t>('0' + code - 57399), m);   // keypad digits
    switch (code) {
    case 57409: return CharacterKey('.', m);
    case 57410: return CharacterKey('/', m);
    case 57411: return CharacterKey('*', m);
    case 57412: return CharacterKey('-', m);
    case 57413: return CharacterKey('+', m);
    case 57414: return CharacterKey(13, m);   // keypad Enter
    default: break;
    }
    if (m.shift && !m.ctrl && !m.alt && code >= 'a' && code <= 'z') code += 'A' - 'a';
    return CharacterKey(static_cast<char32_t>(code), m);
}

void Mouse(std::string_view parameters, char final, uint8_t& buttons, std::vector<TerminalEvent>& out)
{
    std::vector<int> n = Numbers(parameters);
    if (n.size() < 3) return;
    int code = n[0];
    if (code & 64) return;   // the wheel: the PC's mouse has none
    int button = code & 3;
    bool motion = code & 32;
    uint8_t bit = button == 0 ? 1 : button == 2 ? 2 : 0;
    if (!motion && bit) buttons = final == 'M' ? (buttons | bit) : (buttons & ~bit);
    TerminalEvent event;
    event.kind = TerminalEvent::Kind::mouse;
    event.x = n[1];
    event.y = n[2];
    event.buttons = buttons;
    out.push_back(event);
}

void Reply(std::vector<TerminalEvent>& out, std::string_view text)
{
    TerminalEvent event;
    event.kind = TerminalEvent::Kind::reply;
    event.reply = std::string(text);
    out.push_back(event);
}

// One CSI sequence, `s` starting at its ESC [. Returns the bytes it takes, 0 when it is
// not finished yet.
size_t Csi(std::string_view s, uint8_t& buttons, std::vector<TerminalEvent>& out)
{
    // The Linux console's F1-F5: ESC [ [ A … E.
    if (s.size() >= 3 && s[2] == '[') {
        if (s.size() < 4) return 0;
        if (s[3] >= 'A' && s[3] <= 'E') Key(out, FunctionKeyCode(s[3] - 'A' + 1, false, false, false));
        return 4;
    }
    char prefix = s.size() > 2 && (s[2] == '<' || s[2] == '=' || s[2] == '>' || s[2] == '?') ? s[2] : 0;
    size_t i = prefix ? 3 : 2;
    size_t parametersStart = i;
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) ++i;
    size_t parametersEnd = i;
    // rxvt ends a modified key with '$' (Shift), which is an intermediate byte elsewhere.
    if (i < s.size() && s[i] == '$' && !prefix) {
        Modifiers m;
        m.shift = true;
        Key(out, TildeKey(Numbers(s.substr(parametersStart, parametersEnd - parametersStart))[0], m));
        return i + 1;
    }
    size_t intermediatesStart = i;
    while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
    if (i >= s.size()) return 0;
    char final = s[i];
    size_t length = i + 1;
    if (final < 0x40 || final > 0x7E) return parametersStart;   // malformed: drop the introducer
    std::string_view parameters = s.substr(parametersStart, parametersEnd - parametersStart);
    std::string_view intermediates = s.substr(intermediatesStart, i - intermediatesStart);

    if (prefix == '<' && (final == 'M' || final == 'm')) {
        Mouse(parameters, final, buttons, out);
        return length;
    }
    // Answers to our questions: device attributes, window sizes, mode reports, the kitty
    // keyboard flags, graphics attributes.
    if (prefix || !intermediates.empty() || final == 't' || final == 'c') {
        Reply(out, s.substr(0, length));
        return length;
    }
    std::vector<int> n = Numbers(parameters);
    switch (final) {
    case '~': Key(out, TildeKey(n[0], FromParameter(Parameter(n, 1, 1)))); break;
    case '^': Key(out, TildeKey(n[0], Modifiers{false, false, true})); break;   // rxvt Ctrl
    case '@': Key(out, TildeKey(n[0], Modifiers{true, false, true})); break;    // rxvt Ctrl-Shift
    case 'u': Key(out, KittyKey(n[0], FromParameter(Parameter(n, 1, 1)))); break;
    case 'Z': Key(out, 0x0F00); break;   // Shift-Tab
    case 'a': Key(out, Editing(EditingKey::up, Modifiers{true, false, false})); break;   // rxvt Shift-arrows
    case 'b': Key(out, Editing(EditingKey::down, Modifiers{true, false, false})); break;
    case 'd': Key(out, Editing(EditingKey::left, Modifiers{true, false, false})); break;
    default: Key(out, LetterKey(final, FromParameter(Parameter(n, 1, 1)))); break;
    }
    return length;
}

// ESC O x: SS3, the application keypad of VT100s and xterm (and rxvt's Ctrl-arrows).
size_t Ss3(std::string_view s, std::vector<TerminalEvent>& out)
{
    size_t i = 2;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
    if (i >= s.size()) return 0;
    char final = s[i];
    Modifiers m = FromParameter(Numbers(s.substr(2, i - 2)).back());
    Modifiers ctrl{false, false, true};
    switch (final) {
    case 'a': Key(out, Editing(EditingKey::up, ctrl)); break;
    case 'b': Key(out, Editing(EditingKey::down, ctrl)); break;
    case 'c': Key(out, Editing(EditingKey::right, ctrl)); break;
    case 'd': Key(out, Editing(EditingKey::left, ctrl)); break;
    case 'M': Key(out, KeyCode::enter); break;
    case 'j': Key(out, KeyCodeForCharacter('*')); break;
    case 'k': Key(out, KeyCodeForCharacter('+')); break;
    case 'm': Key(out, KeyCodeForCharacter('-')); break;
    case 'n': Key(out, KeyCodeForCharacter('.')); break;
    case 'o': Key(out, KeyCodeForCharacter('/')); break;
    default:
        if (final >= 'p' && final <= 'y') Key(out, KeyCodeForCharacter(static_cast<char>('0' + final - 'p')));
        else Key(out, LetterKey(final, m));
        break;
    }
    return i + 1;
}

// ESC P, ESC _ and ESC ]: a string the terminal sends back (sixel or kitty answers, colours),
// ended by ST (ESC \) or BEL.
size_t TerminalString(std::string_view s, std::vector<TerminalEvent>& out)
{
    for (size_t i = 2; i < s.size(); ++i) {
        if (s[i] == '\a') {
            Reply(out, s.substr(0, i + 1));
            return i + 1;
        }
        if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') {
            Reply(out, s.substr(0, i + 2));
            return i + 2;
        }
    }
    return 0;
}

// One event from the front of `s`: the bytes it takes, 0 when it needs more. With `force`
// nothing waits: an unfinished sequence gives its Esc as a key and the rest is read anew.
size_t ParseOne(std::string_view s, bool force, uint8_t& buttons, std::vector<TerminalEvent>& out)
{
    auto c = static_cast<unsigned char>(s[0]);
    if (c == static_cast<unsigned char>(kEsc)) {
        if (s.size() == 1) {
            if (!force) return 0;
            Key(out, KeyCode::escape);
            return 1;
        }
        size_t taken = 0;
        char next = s[1];
        if (next == '[') taken = Csi(s, buttons, out);
        else if (next == 'O') taken = Ss3(s, out);
        else if (next == 'P' || next == '_' || next == ']') taken = TerminalString(s, out);
        else if (next == kEsc) {
            Key(out, KeyCode::escape);
            return 1;
        } else {
            // Alt and a key, as terminals send it: ESC before the key's byte.
            auto n = static_cast<unsigned char>(next);
            if (n >= 0x20 && n < 0x7F) {
                Key(out, ModifiedCharacterCode(next, false, true));
                return 2;
            }
            Key(out, KeyCode::escape);
            return 1;
        }
        if (taken) return taken;
        if (!force) return 0;
        Key(out, KeyCode::escape);
        return 1;
    }
    if (c >= 0x80) {
        // A character beyond ASCII has no key on the PC's US keyboard: its bytes are dropped.
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (s.size() < length && !force) return 0;
        return std::min(length, s.size());
    }
    Key(out, PlainByte(c));
    return 1;
}

}  // namespace

void TerminalInputDecoder::Feed(std::string_view bytes, uint64_t nowMs, std::vector<TerminalEvent>& out)
{
    if (bytes.empty()) return;
    pending_.append(bytes);
    lastByteMs_ = nowMs;
    Parse(false, out);
}

void TerminalInputDecoder::Tick(uint64_t nowMs, std::vector<TerminalEvent>& out)
{
    if (pending_.empty()) return;
    // A terminal's answer that has begun may take longer than a key's sequence.
    bool inString = pending_.size() >= 2 && pending_[0] == kEsc &&
                    (pending_[1] == 'P' || pending_[1] == '_' || pending_[1] == ']');
    uint64_t wait = inString ? kStringWaitMs : kEscapeWaitMs;
    if (nowMs - lastByteMs_ < wait) return;
    Parse(true, out);
}

void TerminalInputDecoder::Parse(bool force, std::vector<TerminalEvent>& out)
{
    size_t position = 0;
    while (position < pending_.size()) {
        size_t taken = ParseOne(std::string_view(pending_).substr(position), force, buttons_, out);
        if (taken == 0) break;
        position += taken;
        // Only the first unfinished sequence is forced; what follows it may be whole.
        force = false;
    }
    pending_.erase(0, position);
}

std::vector<TerminalEvent> DecodeTerminalInput(std::string_view bytes)
{
    TerminalInputDecoder decoder;
    std::vector<TerminalEvent> events;
    decoder.Feed(bytes, 0, events);
    while (decoder.Waiting()) decoder.Tick(TerminalInputDecoder::kStringWaitMs * 2, events);
    return events;
}
