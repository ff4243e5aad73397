#include "app/startup.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "options/config_file.h"
#include "options/file_lists.h"
#include "core/process_state.h"
#include "core/run_status.h"
#include "options/qualifiers.h"
#include "core/settings.h"
#include "options/settings_validation.h"
#include "display/shell.h"
#include "browser/file_list.h"
#include "files/file_table.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "present/view_marked.h"
#include "readers/logo.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

constexpr uint16_t kVesaModes[kLockSlots] = {0x100, 0x101, 0x103, 0x105, 0x107};

void UpperCase(char* text)
{
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// Copies `text` into `out` (of `size` bytes) only when it fits whole.
bool CopyWhole(char* out, size_t size, const char* text)
{
    size_t length = std::strlen(text);
    if (length + 1 > size) return false;
    std::memcpy(out, text, length + 1);
    return true;
}

// Drive and directory of the program path, up to and including the last backslash.
void SetProgramDir(const char* programPath)
{
    const char* lastSlash = std::strrchr(programPath, '\\');
    size_t length = lastSlash ? static_cast<size_t>(lastSlash - programPath + 1) : 0;
    if (length >= sizeof ProgramDir) length = 0;
    std::memcpy(ProgramDir, programPath, length);
    ProgramDir[length] = '\0';
    UpperCase(ProgramDir);
}

// The folder of the configuration file: the program's own when it can be written, else
// TEMP, else C:\. A TEMP too long for the field falls back to C:\ rather than being cut.
// The temporary files go into the run's own folder, so that two runs sharing the
// program's folder never write or delete each other's; without one they go beside the
// configuration file.
void ChooseTempDir()
{
    char probe[sizeof ProgramDir + 16];
    std::snprintf(probe, sizeof probe, "%sKLCDTST.TMP", ProgramDir);
    bool chosen = false;
    if (std::FILE* file = DosOpenFile(probe, "w")) {
        std::fclose(file);
        DosDelete(probe);
        chosen = CopyWhole(SettingsDir, sizeof SettingsDir, ProgramDir);
    }
    if (!chosen) {
        const char* temp = DosGetEnvironment("TEMP");
        char folder[sizeof SettingsDir + 1] = "C:\\";
        if (temp && *temp) {
            size_t length = std::strlen(temp);
            bool needsSlash = temp[length - 1] != '\\';
            if (length + needsSlash + 1 <= sizeof SettingsDir)
                std::snprintf(folder, sizeof folder, "%s%s", temp, needsSlash ? "\\" : "");
        }
        CopyWhole(SettingsDir, sizeof SettingsDir, folder);
        UpperCase(SettingsDir);
    }
    if (!CopyWhole(TempDir, sizeof TempDir, PlatformTempDir()) || !*TempDir)
        CopyWhole(TempDir, sizeof TempDir, SettingsDir);
    UpperCase(TempDir);
}

void ProbeVesa()
{
    uint16_t ax = VesaGetInfo(VesaInfo);
    if ((ax & 0xFF) != 0x4F) {
        NoVesa = 1;
        if (RunMode == 0) ShowErrorBox(24, 10, "NO VESA modes on this card");
    } else if ((ax >> 8) != 0) {
        NoVesa = 1;
        if (RunMode == 0) ShowErrorBox(24, 10, "VESA SVGA info not returned");
    }
    if (NoVesa)
        for (int slot = 0; slot < kLockSlots; ++slot) Settings.LockedModes[slot] = kVesaModes[slot];
    bool any = false;
    for (uint16_t mode : kVesaModes) any = any || ModeAvailable(mode);
    if (!any) NoVesa = 1;
}

// The logo lies beside the program with its base name: the program's file name with its
// extension replaced, so that a dot in a directory name does not cut the path.
void ShowLogo(const char* programPath)
{
    char name[sizeof ProgramDir + 16];
    std::snprintf(name, sizeof name, "%s", programPath);
    char* base = std::strrchr(name, '\\');
    char* dot = std::strrchr(base ? base : name, '.');
    if (dot) *dot = '\0';
    if (std::strlen(name) + 5 > sizeof name) return;
    std::strcat(name, NoVesa ? ".LGX" : ".LGO");
    if (DosGetAttributes(name) < 0 || RunMode != 0) return;
    MarkedCount = 0;
    LogoShowing = 1;
    LogoFailed = 0;
    bool shown = ShowLogoPicture(name);
    if (shown && !LogoFailed) CycleColours(0);
    if (shown) ReturnToTextMode();
    LogoShowing = 0;
}

// A batch run that found none of its files. A host path names the file it looked for:
// the message gives it whole, its middle left out only when it would not fit the box.
void ReportNothingFound()
{
    const char* named = FirstNamedFile();
    if (RunMode != 1 || !LooksLikeHostPath(named)) {
        ShowErrorBox(24, 10, "ERROR -File(s) Not found in file list");
        NoteRunFailure(ExitStatus::NoInput, "ERROR -File(s) Not found in file list");
        return;
    }
    const std::string path = named;
    std::string message = "File not found: " + path;
    // Cut from the middle, a character more each time: the start says where, the end
    // which file.
    for (size_t left = path.size(); !FitsErrorBox(message.c_str()) && left > 0; --left)
        message = "File not found: " + path.substr(0, left / 2) + "..." + path.substr(path.size() - (left - left / 2));
    ShowErrorBox(24, 10, message.c_str());
    NoteRunFailure(ExitStatus::NoInput, ("File not found: " + std::string(named)).c_str());
}

// The interactive run: the file list until the user leaves it.
void RunInteractive()
{
    FileListScreen();
    DrawListFromStart();
    FileListLoop();
}

}  // namespace

int KaleidonMain(int argc, char** argv)
{
    const char* programPath = ProgramPathArgument();
    NoVesa = 0;
    DosSetCriticalErrorHandler(CriticalErrorHandler);
    SaveTextPalette();
    BgiRegisterFont(kSmallFont);
    BgiRegisterFont(kTriplexFont);
    if (BgiRegisterDriver(kBgiCga) < 0) return 0;
    Bgi256Driver = BgiInstallUserDriver("BGI256");
    // The fixed palettes the arrays, the standard colour reduction and gray pictures use.
    BuildStandardPalette(StandardPalette);
    BuildGrayRamp(GrayRampPalette);

    ConsoleTextMode(kC80);
    ConsoleWindow(1, 1, 80, 25);
    ConsoleSetAttribute(0);
    ConsoleClearScreen();
    MouseReset();
    MotionThreshold = 0;

    SetDefaultSettings();
    Settings.IndexDrive = static_cast<char>('A' + DosGetDrive());
    Settings.IndexDriveOverride = 0;
    SetProgramDir(programPath);
    ChooseTempDir();
    ConsoleClearScreen();
    std::strcpy(Settings.FileMasks[0], "");
    for (int slot = 1; slot < kMaskSlots; ++slot) std::strcpy(Settings.FileMasks[slot], " ");
    for (uint16_t& locked : Settings.LockedModes) locked = 0;

    ReadConfigFile();
    ParseCommandLine(argc, argv);
    RunFailureModeKnown();
    ValidateSettings();
    ProbeVesa();
    ShowLogo(programPath);
    XmemProbe(RunMode == 0 ? 0 : 2, 38, 1);

    ConsoleWindow(1, 3, 80, 22);
    ScanDirectory(1);
    if (RunMode == 0) {
        RunInteractive();
    } else {
        OpenFileList(Settings.FileListName);
        if (MarkedCount == 0) ReportNothingFound();
        else ViewMarkedFiles();
    }
    ExitScreen();
    return RunExitStatus();
}
