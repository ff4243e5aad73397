#include <cstring>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "ui/input.h"
#include "ui/menu.h"

namespace {

constexpr char kPlaceholder = '\xFE';

void ShowPlaceholders(int column, int row, int count)
{
    ConsoleGotoXY(column, row);
    for (int i = 0; i < count; ++i) ConsolePutChar(static_cast<unsigned char>(kPlaceholder));
    ConsoleGotoXY(column, row);
}

}  // namespace

void EditLine(int column, int row, char* buffer, int maxLength, uint8_t attribute)
{
    if (!buffer) return;
    if (maxLength < 0) maxLength = 0;
    ConsoleInfo saved{};
    ConsoleGetInfo(&saved);
    ConsoleSetAttribute(attribute);

    std::memset(buffer, ' ', static_cast<size_t>(maxLength));
    ShowPlaceholders(column, row, maxLength);
    int length = 0;

    for (;;) {
        int byte = ConsoleReadKey();
        if (byte == Key::Enter) break;
        if (byte == 0) {
            // A cursor or function key: its scan code would pass for a letter (Left arrow
            // is "K"), so both bytes are dropped.
            ConsoleReadKey();
            continue;
        }
        if (byte == Key::Backspace) {
            if (length == 0) continue;
            --length;
            ConsoleGotoXY(column + length, row);
            ConsolePutChar(static_cast<unsigned char>(kPlaceholder));
            ConsoleGotoXY(column + length, row);
            buffer[length] = ' ';
        } else if (byte == Key::Escape) {
            // Escape empties the field; it never cancels: callers read an empty answer
            // as "nothing wanted".
            length = 0;
            buffer[0] = 0;
            ShowPlaceholders(column, row, maxLength);
        } else if (length < maxLength && byte >= 32 && byte <= 122 && byte != '"') {
            ConsolePutChar(byte);
            buffer[length++] = static_cast<char>(byte);
        }
    }

    buffer[length] = 0;
    ConsoleGotoXY(column + length, row);
    for (int i = length; i < maxLength; ++i) ConsolePutChar(' ');
    ConsoleSetAttribute(saved.attribute);
}
