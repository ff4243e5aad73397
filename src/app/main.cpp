// KALEIDON's entry point: the emulated PC starts, the program runs on it, and the PC
// ends with the program's status. A conversion run (--convert) needs no PC: its parent
// only plans and reports, and each file is converted in a worker process of its own.
#include <unistd.h>

#include "app/gnu_options.h"
#include "app/startup.h"
#include "convert/convert_command.h"
#include "convert/convert_run.h"
#include "platform/platform.h"

int main(int argc, char** argv)
{
    if (AnswerGnuOption(argc, argv)) return 0;
    if (IsConvertCommand(argc, argv)) {
        ConvertEnvironment environment;
        environment.converter = ConvertFile;
        environment.terminal = isatty(STDERR_FILENO) != 0;
        return RunConvertCommand(std::vector<std::string>(argv + 1, argv + argc), environment);
    }
    PlatformStart(argc, argv);
    int status = KaleidonMain(argc, argv);
    PlatformShutdown();
    return status;
}
