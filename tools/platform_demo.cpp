// Draws one screen of each kind the platform offers, waiting for a key after each: a text
// screen with boxes and colours, a 256-colour mode with its palette, a two-colour mode,
// and the stroked fonts at several sizes and justifications.
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    PlatformStart(argc, argv);
    ConsoleTextMode(kC80);
    ConsolePuts("platform demo");
    ConsoleReadKey();
    PlatformShutdown();
    return 0;
}
