#include "platform/keyboard.h"

#include <cstddef>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/input.h"

namespace {

// The BIOS type-ahead buffer: a ring of 16 words with a head and a tail, so that it holds
// 15 keys (head == tail means empty).
constexpr size_t kRingWords = 16;

struct Keyboard {
    uint16_t ring[kRingWords] = {};
    size_t head = 0;        // next key to read
    size_t tail = 0;        // where the next key goes
    int pendingScan = -1;   // second byte of an extended key read through getch

    bool Empty() const { return head == tail; }
    bool Full() const { return (tail + 1) % kRingWords == head; }
};

// Constant-initialised: the abort test asks about it on every row of a long job.
constinit Keyboard keyboard;

void BeforeRead() { ActiveFrontEnd().InputRead(!InAbortTest()); }

void FoundNothing()
{
    bool userWait = !InAbortTest();
    if (userWait) ClockIdle(1);
    ActiveFrontEnd().InputIdle(userWait);
}

}  // namespace

bool KeyWaiting()
{
    BeforeRead();
    Keyboard& k = keyboard;
    if (k.pendingScan >= 0 || !k.Empty()) return true;
    FoundNothing();
    return false;
}

uint16_t BiosReadKey()
{
    Keyboard& k = keyboard;
    for (;;) {
        BeforeRead();
        if (!k.Empty()) {
            uint16_t code = k.ring[k.head];
            k.head = (k.head + 1) % kRingWords;
            return code;
        }
        FoundNothing();
    }
}

int ConsoleReadKey()
{
    Keyboard& k = keyboard;
    if (k.pendingScan >= 0) {
        BeforeRead();
        int scan = k.pendingScan;
        k.pendingScan = -1;
        return scan;
    }
    uint16_t code = BiosReadKey();
    uint8_t character = code & 0xFF;
    if (character == 0 || character == 0xE0) {
        k.pendingScan = code >> 8;
        return 0;
    }
    return character;
}

uint16_t KeyCodeForCharacter(char c)
{
    // Scan codes of a US keyboard, unshifted row then shifted row.
    static const char kRows[][2][14] = {
        {"1234567890-=", "!@#$%^&*()_+"},
        {"qwertyuiop[]", "QWERTYUIOP{}"},
        {"asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {"\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    static constexpr uint8_t kFirstScan[] = {0x02, 0x10, 0x1E, 0x2B};
    auto character = static_cast<unsigned char>(c);
    if (c == ' ') return KeyCode::space;
    for (int row = 0; row < 4; ++row)
        for (int shift = 0; shift < 2; ++shift)
            for (int i = 0; kRows[row][shift][i]; ++i)
                if (kRows[row][shift][i] == c) return static_cast<uint16_t>((kFirstScan[row] + i) << 8 | character);
    return character;   // anything else arrives with scan code 0, as the BIOS does for Alt+keypad entry
}

uint16_t EditingKeyCode(EditingKey key, bool ctrl)
{
    struct Codes {
        uint16_t plain, withCtrl;
    };
    static constexpr Codes kCodes[] = {
        {KeyCode::home, 0x7700},       {KeyCode::up, KeyCode::up},           {KeyCode::pageUp, 0x8400},
        {KeyCode::left, KeyCode::ctrlLeft}, {KeyCode::right, KeyCode::ctrlRight}, {KeyCode::end, 0x7500},
        {KeyCode::down, KeyCode::down},      {KeyCode::pageDown, 0x7600},        {KeyCode::insert, KeyCode::insert},
        {KeyCode::del, KeyCode::del},
    };
    const Codes& codes = kCodes[static_cast<int>(key)];
    return ctrl ? codes.withCtrl : codes.plain;
}

uint16_t FunctionKeyCode(int number, bool shift, bool ctrl, bool alt)
{
    if (number >= 1 && number <= 10) {
        int first = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
        return static_cast<uint16_t>((first + number - 1) << 8);
    }
    if (number == 11 || number == 12) {
        int first = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85;
        return static_cast<uint16_t>((first + number - 11) << 8);
    }
    return 0;
}

uint16_t ModifiedCharacterCode(char c, bool ctrl, bool alt)
{
    if (ctrl == alt) return 0;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') {
        uint16_t scan = KeyCodeForCharacter(c) & 0xFF00;
        return ctrl ? static_cast<uint16_t>(scan | (c - 'a' + 1)) : scan;
    }
    if (alt && c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + c - '1') << 8);
    if (alt && c == '0') return 0x8100;
    return 0;
}

void KeyboardPush(uint16_t code)
{
    Keyboard& k = keyboard;
    if (k.Full()) return;
    k.ring[k.tail] = code;
    k.tail = (k.tail + 1) % kRingWords;
}

bool KeyboardEmpty() { return keyboard.Empty() && keyboard.pendingScan < 0; }

bool KeyboardFull() { return keyboard.Full(); }

void KeyboardClear()
{
    keyboard.head = keyboard.tail = 0;
    keyboard.pendingScan = -1;
}
