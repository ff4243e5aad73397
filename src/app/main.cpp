// KALEIDON's entry point: the emulated PC starts, the program runs on it, and the PC
// ends with the program's status.
#include "app/gnu_options.h"
#include "app/startup.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    if (AnswerGnuOption(argc, argv)) return 0;
    PlatformStart(argc, argv);
    int status = KaleidonMain(argc, argv);
    PlatformShutdown();
    return status;
}
