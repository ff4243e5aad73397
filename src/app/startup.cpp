#include "app/startup.h"

#include <cstring>

#include "app/version.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"

namespace {

// Until the file list exists, the program shows the current folder as DOS sees it and
// waits for Esc.
void ShowFolder()
{
    ConsoleSetAttribute(0x1B);
    ConsoleGotoXY(1, 1);
    ConsolePrintf(" KALEIDON %s- %s%*s", kVersionText, kVersionDate, 80 - 15 - static_cast<int>(std::strlen(kVersionText)) - 8, "");
    char directory[80] = {};
    DosGetCurrentDirectory(0, directory, sizeof directory);
    ConsoleSetAttribute(0x02);
    ConsoleGotoXY(1, 3);
    ConsolePrintf("%c:\\%s", 'A' + DosGetDrive(), directory);
    DosFindData found;
    int column = 0, row = 5;
    for (int result = DosFindFirst("*.*", kAttrDirectory, &found); result == 0 && row <= 22;
         result = DosFindNext(&found)) {
        ConsoleGotoXY(1 + column * 20, row);
        ConsoleSetAttribute(found.attributes & kAttrDirectory ? 0x03 : 0x02);
        ConsolePuts(found.name);
        if (++column == 4) {
            column = 0;
            ++row;
        }
    }
    ConsoleSetAttribute(0x30);
    ConsoleGotoXY(1, 24);
    ConsolePrintf("%-80s", " Esc: leave");
}

}  // namespace

int KaleidonMain(int, char**)
{
    ConsoleTextMode(kC80);
    ConsoleSetAttribute(0);
    ConsoleClearScreen();
    ShowFolder();
    while (ConsoleReadKey() != 27) {
    }
    ConsoleSetAttribute(0x02);
    ConsoleClearScreen();
    return 0;
}
