#include "options/options_page.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

constexpr int kMenuRow = 1;
constexpr int kMainColumn = 24, kMainWidth = 30, kMainCheckIndex = 29;
constexpr int kSubColumn = 25, kSubWidth = 28, kSubCheckIndex = 26;
constexpr char kCheckMark = '\xFB';

void BeginPage(OptionsPageRecord& page, int column, int width, int checkIndex)
{
    std::memset(&page, 0, sizeof page);
    page.column = column;
    page.width = width;
    page.checkIndex = checkIndex;
}

// An entry's text is cut to the inside of the frame, so an odd value (a huge margin
// from the command line) cannot spill over the border.
void FormatEntry(char* text, int width, const char* format, va_list arguments)
{
    char formatted[kMenuTextBytes];
    std::vsnprintf(formatted, sizeof formatted, format, arguments);
    int limit = width < kMenuTextBytes - 1 ? width : kMenuTextBytes - 1;
    std::memset(text, 0, kMenuTextBytes);
    std::memcpy(text, formatted, strnlen(formatted, static_cast<size_t>(limit)));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char* SkipBlanks(const char* text)
{
    while (*text == ' ') ++text;
    return text;
}

// Values far beyond every range the menu checks; a typed "9e99" is simply too big.
constexpr double kLargest = 1.0e9;

double Limited(double value)
{
    if (!(value < kLargest)) return kLargest;
    if (!(value > -kLargest)) return -kLargest;
    return value;
}

// A decimal fraction as the run-time's conversion reads it: a sign, digits with one
// point, an exponent; it stops at the first character that does not fit.
double DecimalValue(const char* text)
{
    const char* start = SkipBlanks(text);
    const char* p = start;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    for (; IsDigit(*p); ++p) ++digits;
    if (*p == '.')
        for (++p; IsDigit(*p); ++p) ++digits;
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (IsDigit(*exponent))
            for (p = exponent; IsDigit(*p); ++p) {
            }
    }
    char number[kMenuTextBytes] = {};
    std::memcpy(number, start, std::min<size_t>(static_cast<size_t>(p - start), sizeof number - 1));
    return Limited(std::strtod(number, nullptr));
}

long WholeValue(const char* text)
{
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long value = 0;
    for (; IsDigit(*p) && value < static_cast<long>(kLargest); ++p) value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

// The field as typed; false when it was left empty.
bool TypeField(int column, int row, int length, char* buffer)
{
    HidePointer();
    EditLine(column, row, buffer, length, TextColours::InputAttr);
    return *SkipBlanks(buffer) != '\0';
}

}  // namespace

void BeginMainPage(OptionsPageRecord& page, const char* title)
{
    BeginPage(page, kMainColumn, kMainWidth, kMainCheckIndex);
    std::snprintf(page.texts[0], kMenuTextBytes, "%s", title);
}

void BeginSubPage(OptionsPageRecord& page, const char* titleFormat, ...)
{
    BeginPage(page, kSubColumn, kSubWidth, kSubCheckIndex);
    va_list arguments;
    va_start(arguments, titleFormat);
    std::vsnprintf(page.texts[0], kMenuTextBytes, titleFormat, arguments);
    va_end(arguments);
}

int AddEntry(OptionsPageRecord& page, const char* format, ...)
{
    if (page.count >= kOptionsMaxEntries) return 0;
    int entry = ++page.count;
    va_list arguments;
    va_start(arguments, format);
    FormatEntry(page.texts[entry], page.width, format, arguments);
    va_end(arguments);
    page.states[entry] = 0;
    return entry;
}

int AddBlankEntry(OptionsPageRecord& page)
{
    int entry = AddEntry(page, " ");
    DisableEntry(page, entry);
    return entry;
}

void DisableEntry(OptionsPageRecord& page, int entry, bool disabled)
{
    if (entry >= 1 && entry <= page.count) page.states[entry] = disabled ? 1 : 0;
}

void CheckEntry(OptionsPageRecord& page, int entry, bool checked)
{
    if (!checked || entry < 1 || entry > page.count) return;
    char* text = page.texts[entry];
    // A short entry is filled with blanks up to the mark, so the mark stands in its column.
    size_t length = strnlen(text, kMenuTextBytes);
    for (size_t i = length; i < static_cast<size_t>(page.checkIndex); ++i) text[i] = ' ';
    text[page.checkIndex] = kCheckMark;
}

int ChoosePageEntry(const OptionsPageRecord& page, int initial)
{
    int choice = MenuSelect(page.texts, page.states, page.count, page.column, kMenuRow, page.width, 1, initial, 0);
    if (choice >= 1 && choice <= page.count && page.states[choice] == 1) {
        ErrorBeep();
        return kDisabledPicked;
    }
    return choice;
}

bool TypeDecimal(int column, int row, int length, float* value)
{
    char buffer[kMenuTextBytes];
    if (length < 1 || length >= kMenuTextBytes || !TypeField(column, row, length, buffer)) return false;
    *value = static_cast<float>(DecimalValue(buffer));
    return true;
}

bool TypeWholeNumber(int column, int row, int length, long* value)
{
    char buffer[kMenuTextBytes];
    if (length < 1 || length >= kMenuTextBytes || !TypeField(column, row, length, buffer)) return false;
    *value = WholeValue(buffer);
    return true;
}

bool TypeCharacter(int column, int row, char* character)
{
    char buffer[2];
    if (!TypeField(column, row, 1, buffer)) return false;
    *character = buffer[0];
    return true;
}

int WholeSquareRoot(int value)
{
    int root = 0;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}
