// The " FILE CHARACTERISTICS " panel: the header facts of the file being read, drawn in
// the text screen over the file list before the picture is decoded.
#include "ui/panel.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "ui/host_names.h"
#include "ui/text_ui.h"

namespace {

constexpr int kPanelColumn = 2;
constexpr int kPanelTopRow = 2;
constexpr int kPanelInnerWidth = 44;
constexpr int kFactColumn = 3;
constexpr int kLongNameRow = 3;
constexpr char kLongNameLabel[] = "         Long name: ";

}  // namespace

void FileCharacteristicsPanel()
{
    // 46 characters: the same width as the panel's side lines and bottom edge.
    ConsolePutChar(0xDA);
    for (int i = 0; i < 11; ++i) ConsolePutChar(0xC4);
    ConsolePuts(" FILE CHARACTERISTICS ");
    for (int i = 0; i < 11; ++i) ConsolePutChar(0xC4);
    ConsolePutChar(0xBF);
}

void DrawPanelFrame(int bottomRow, const char* fileName)
{
    ConsoleSetAttribute(TextColours::TitleAttr);
    for (int row = kPanelTopRow; row < bottomRow; ++row) {
        ConsoleGotoXY(kPanelColumn, row);
        ConsolePrintf("\263%44.44s\263", "");
    }
    ConsoleGotoXY(kPanelColumn, kPanelTopRow);
    FileCharacteristicsPanel();
    ConsoleGotoXY(kPanelColumn, bottomRow);
    DrawBoxBottom(kPanelInnerWidth);
    if (!fileName || bottomRow <= kLongNameRow) return;
    std::string longName = LongNameOf(fileName);
    if (longName.empty()) return;
    // The label lines up with "File name" below it; the name keeps its end in view.
    constexpr size_t kNameChars = kPanelInnerWidth - (sizeof kLongNameLabel - 1);
    std::string shown = CutFromLeft(HostNameOnScreen(longName.c_str()), kNameChars);
    PanelFact(kLongNameRow, "%s%s", kLongNameLabel, shown.c_str());
}

void PanelFact(int row, const char* format, ...)
{
    // The fact is cut to the panel's inside so that a long file name cannot run over the
    // right-hand side line.
    char text[kPanelInnerWidth + 1];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    ConsoleSetAttribute(TextColours::TitleAttr);
    ConsoleGotoXY(kFactColumn, row);
    ConsolePuts(text);
}
