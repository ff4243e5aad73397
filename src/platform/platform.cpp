#include "platform/platform.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/program_home.h"
#include "platform/run_temp_folder.h"
#include "platform/speaker.h"
#include "platform/trace.h"
#include "platform/video.h"
#include "platform/xms.h"

namespace {

std::string programDosPath;
std::string tempDosPath;                         // the run's own folder, ending in "\"
std::vector<std::string> translatedArguments;   // the DOS names argv points at
bool started = false;

[[noreturn]] void StartFailed(const std::string& message)
{
    std::fprintf(stderr, "kaleidon: %s\n", message.c_str());
    std::exit(2);
}

std::string HostProgramPath(const char* argv0)
{
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) return std::string(buffer, static_cast<size_t>(length));
    char* resolved = argv0 ? realpath(argv0, nullptr) : nullptr;
    std::string path = resolved ? resolved : "";
    std::free(resolved);
    return path;
}

const char* DisplayName(DisplayKind kind)
{
    switch (kind) {
    case DisplayKind::window: return "window";
    case DisplayKind::terminal: return "terminal";
    case DisplayKind::headless: return "headless";
    }
    return "";
}

bool DisplayAvailable()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

void PlatformStart(int argc, char** argv)
{
    std::string error;
    bool headless = false;
    if (!ParsePlatformConfig([](const char* name) -> const char* { return std::getenv(name); }, MutableConfig(), error))
        StartFailed(error);
    const PlatformConfig& config = Config();

    // Chosen, a front end that cannot start ends the run. Otherwise: the window when a
    // display is reachable and the window module loads, else the terminal when standard
    // input and output are one, else headless.
    std::unique_ptr<FrontEnd> frontEnd;
    if (config.displayChosen) {
        if (config.display == DisplayKind::window) frontEnd = MakeWindowFrontEnd(error);
        else if (config.display == DisplayKind::terminal) frontEnd = MakeTerminalFrontEnd(error);
        else frontEnd = MakeHeadlessFrontEnd(error);
        if (!frontEnd && config.display == DisplayKind::headless) StartFailed(error);
        if (!frontEnd) StartFailed(std::string("KALEIDON_DISPLAY=") + DisplayName(config.display) + ": " + error);
    } else {
        if (DisplayAvailable()) {
            frontEnd = MakeWindowFrontEnd(error);
            if (!frontEnd) std::fprintf(stderr, "kaleidon: no window: %s\n", error.c_str());
        }
        if (!frontEnd && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) frontEnd = MakeTerminalFrontEnd(error);
        if (!frontEnd) {
            frontEnd = MakeHeadlessFrontEnd(error);
            if (!frontEnd) StartFailed(error);
            headless = true;
        }
    }
    headless = headless || (config.displayChosen && config.display == DisplayKind::headless);
    ClockStart(headless && !config.realClock);
    SetFrontEnd(std::move(frontEnd));

    // Files given by host path (as a desktop gives them) are opened from their folder: the
    // run starts there and the arguments become the files' DOS names. Only files of the
    // first such folder can be named that way; others stay as they were given.
    std::string argumentFolder;
    std::vector<std::pair<int, std::string>> hostFiles;
    for (int i = 1; i < argc; ++i) {
        std::string folder, name;
        if (!SplitHostFileArgument(argv[i], folder, name)) continue;
        if (argumentFolder.empty()) argumentFolder = folder;
        if (folder == argumentFolder) hostFiles.emplace_back(i, name);
    }
    if (!argumentFolder.empty() && chdir(argumentFolder.c_str()) != 0) hostFiles.clear();

    // Installed, the user's own folder (which lies below a hidden ~/.config, out of reach of
    // DOS names) becomes a drive of its own, the last letter the configuration leaves free,
    // and the program's path lies at its root.
    std::string hostProgram = HostProgramPath(argc > 0 ? argv[0] : nullptr);
    std::string userFolder = UserProgramFolder(hostProgram, [](const char* name) -> const char* { return std::getenv(name); });
    char userDrive = 0;
    if (!userFolder.empty()) {
        for (char letter = 'Z'; letter >= 'D' && !userDrive; --letter) {
            bool taken = false;
            for (const DriveMapping& drive : config.drives) taken = taken || drive.letter == letter;
            if (!taken) userDrive = letter;
        }
        if (userDrive) MutableConfig().drives.push_back(DriveMapping{userDrive, userFolder});
    }
    DosReset(hostProgram);
    programDosPath = userDrive ? std::string(1, userDrive) + ":\\KALEIDON" : DosPathOfHost(hostProgram);
    // The temporary files go into a folder of the run's own, reached through TEMP's drive.
    tempDosPath.clear();
    if (MakeRunTempFolder(DosTempHostFolder())) {
        tempDosPath = DosPathOfHost(RunTempHostFolder());
        if (tempDosPath.empty()) RemoveRunTempFolder();
        else if (tempDosPath.back() != '\\') tempDosPath += '\\';
    }
    translatedArguments.reserve(hostFiles.size());
    for (const auto& [index, name] : hostFiles) {
        std::string dos = DosPathOfHost(argumentFolder + "/" + name);
        if (dos.empty()) continue;
        translatedArguments.push_back(dos.substr(dos.find_last_of('\\') + 1));
        argv[index] = translatedArguments.back().data();
    }
    XmsReset(config.xmsKb);
    PrinterReset(config.lpt[0].c_str(), config.lpt[1].c_str());
    VideoDefaultPaletteLoading(0);
    VideoConfigureWindows(VesaWindowLayout{});
    ConsoleTextMode(kC80);
    // The trace starts after the power-on state: its first line is the program's own doing.
    TraceOpen(config.tracePath.c_str());
    started = true;
}

void PlatformShutdown()
{
    if (!started) return;
    started = false;
    NoSound();
    PrinterCloseAll();
    RemoveRunTempFolder();
    tempDosPath.clear();
    TraceClose();
    ActiveFrontEnd().Shutdown();
    SetFrontEnd(nullptr);
    std::fflush(stdout);
}

void PlatformExit(int status)
{
    PlatformShutdown();
    std::exit(status);
}

const char* ProgramPathArgument() { return programDosPath.c_str(); }

const char* PlatformTempDir() { return tempDosPath.c_str(); }

void PlatformShowFileName(const char* fileName)
{
    if (started) ActiveFrontEnd().SetTitle(fileName ? fileName : "");
}
