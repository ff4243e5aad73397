#include "options/options_menu.h"

#include <cstring>
#include <initializer_list>

#include "options/config_file.h"
#include "options/options_page.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "options/settings_validation.h"
#include "files/file_table.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/text_ui.h"

int16_t OptionsPage = 0;
int16_t PrinterPage = 0;
int16_t MasksChanged = 0;

namespace {

// The list window the menu is drawn over (screen rows 3..22).
constexpr int kListTop = 3, kListBottom = 22;

template <typename T>
void SetWhenChosen(int choice, int first, T* field, std::initializer_list<T> values)
{
    int entry = first;
    for (T value : values) {
        if (choice == entry) *field = value;
        ++entry;
    }
}

template <typename T>
void CheckCurrent(OptionsPageRecord& page, int first, T current, std::initializer_list<T> values)
{
    int entry = first;
    for (T value : values) {
        CheckEntry(page, entry, current == value);
        ++entry;
    }
}

char CurrentDriveLetter() { return static_cast<char>('A' + DosGetDrive()); }

// ---- Main page ---------------------------------------------------------------------------

int MainPageStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginMainPage(page, "OPTIONS MENU");
    AddEntry(page, " Printer Setup%4s: -->%7s", "", "");
    AddEntry(page, " Array Setup%6s: -->%7s", "", "");
    AddEntry(page, " Slide Setup%6s: -->%7s", "", "");
    AddEntry(page, " Filename Mask%4s: -->%7s", "", "");
    AddEntry(page, " HPGL Setup%7s: -->%7s", "", "");
    AddEntry(page, " Misc Setup%7s: -->%7s", "", "");
    AddBlankEntry(page);
    AddEntry(page, " B & W Foreground : Black%5s", "");
    AddEntry(page, "%20sWhite%5s", "", "");
    AddEntry(page, "%20sNone%6s", "", "");
    AddEntry(page, " 24 bit Palette   : Standard  ");
    AddEntry(page, "%20sOptimize  ", "");
    AddEntry(page, "%20sOpt/Dith  ", "");
    AddEntry(page, "%20sFine%6s", "", "");
    AddEntry(page, " Beep aftr Display: No%8s", "");
    AddEntry(page, "%20sYes%7s", "", "");
    // The fine palette's line took the place of the separator above SAVE CONFIGURATION:
    // the page holds no more lines than the list window has rows.
    AddEntry(page, " SAVE CONFIGURATION%11s", "");
    CheckCurrent<int16_t>(page, 8, s.BwForeground, {0, 1, 2});
    CheckCurrent<int16_t>(page, 11, s.PaletteMethod, {0, 1, 2, 3});
    CheckCurrent<int16_t>(page, 15, s.BeepAfterDisplay, {0, 1});

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) return 0;
    if (choice >= 1 && choice <= 6) OptionsPage = static_cast<int16_t>(choice);
    SetWhenChosen<int16_t>(choice, 8, &s.BwForeground, {0, 1, 2});
    SetWhenChosen<int16_t>(choice, 11, &s.PaletteMethod, {0, 1, 2, 3});
    SetWhenChosen<int16_t>(choice, 15, &s.BeepAfterDisplay, {0, 1});
    if (choice == 17) WriteConfigFile();
    return 1;
}

// ---- Array Setup ---------------------------------------------------------------------------

constexpr int16_t kArrayWidths[] = {640, 640, 800, 1024, 1280};
constexpr int16_t kArrayHeights[] = {400, 480, 600, 768, 1024};

int ArraySetupStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "ARRAY SETUP");
    AddEntry(page, "%1sArray Background : Black%3s", "", "");
    AddEntry(page, "%20sWhite%3s", "", "");
    AddBlankEntry(page);
    AddEntry(page, "%1sShow Image Sizes : Yes%5s", "", "");
    AddEntry(page, "%20sNo%6s", "", "");
    AddBlankEntry(page);
    AddEntry(page, "%1sDefault VESA Mode: 100h%4s", "", "");
    AddEntry(page, "%4s(for arrays)%4s101h%4s", "", "", "");
    AddEntry(page, "%20s103h%4s", "", "");
    AddEntry(page, "%20s105h%4s", "", "");
    AddEntry(page, "%20s107h%4s", "", "");
    CheckCurrent<int16_t>(page, 1, s.ArrayBackground, {0, 1});
    CheckCurrent<int16_t>(page, 4, s.ShowImageSizes, {1, 0});
    for (int mode = 0; mode < 5; ++mode)
        CheckEntry(page, 7 + mode, s.ArrayWidth == kArrayWidths[mode] && s.ArrayHeight == kArrayHeights[mode]);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) {
        OptionsPage = 0;
        return 1;
    }
    SetWhenChosen<int16_t>(choice, 1, &s.ArrayBackground, {0, 1});
    SetWhenChosen<int16_t>(choice, 4, &s.ShowImageSizes, {1, 0});
    if (choice >= 7 && choice <= 11) {
        s.ArrayWidth = kArrayWidths[choice - 7];
        s.ArrayHeight = kArrayHeights[choice - 7];
    }
    return 1;
}

// ---- Slide Setup ---------------------------------------------------------------------------

int SlideSetupStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "SLIDE SETUP");
    AddEntry(page, "%2sDelay Time (sec) : %3u", "", static_cast<unsigned>(static_cast<uint16_t>(s.SlideDelay)));
    AddEntry(page, "%2sFade Speed (0-10): %3u", "", static_cast<unsigned>(WholeSquareRoot(s.FadeSpeed)));
    AddBlankEntry(page);
    AddBlankEntry(page);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) {
        OptionsPage = 0;
        return 1;
    }
    long value = 0;
    if (choice == 1 && TypeWholeNumber(47, 3, 3, &value)) {
        if (value < 0 || value > 999) {
            ErrorBeep();
            value = 5;
        }
        s.SlideDelay = static_cast<int16_t>(value);
    }
    if (choice == 2 && TypeWholeNumber(48, 4, 2, &value)) {
        if (value < 0 || value > 10) {
            ErrorBeep();
            value = 0;
        }
        s.FadeSpeed = static_cast<int16_t>(value * value);
    }
    return 1;
}

// ---- Filename Mask -------------------------------------------------------------------------

bool MaskEnabled(int slot) { return std::strcmp(Settings.FileMasks[slot], kMaskExtensions[slot]) == 0; }

void SetAllMasks(const char* modeSlot, bool typesEnabled)
{
    std::strcpy(Settings.FileMasks[0], modeSlot);
    for (int slot = 1; slot < kMaskSlots; ++slot)
        std::strcpy(Settings.FileMasks[slot], typesEnabled ? kMaskExtensions[slot] : " ");
}

int FilenameMaskStep()
{
    static const char* const kTypeNames[kMaskSlots] = {"", "GIF", "PCX", "BMP", "IMG", "TIF",
                                                       "TGA", "JPG", "IFF", "LBM", "MAC", "PNG"};
    char(&masks)[kMaskSlots][5] = Settings.FileMasks;
    const bool allFiles = masks[0][0] == '\0';

    OptionsPageRecord page;
    BeginSubPage(page, "FILENAME MASK");
    DisableEntry(page, AddEntry(page, "Include following in listing"));
    AddEntry(page, "%12sAll files :%5s", "", "");
    AddEntry(page, "%1sAll displayable files: %4s", "", "");
    for (int slot = 1; slot < kMaskSlots; ++slot) AddEntry(page, "%12s%s files :%5s", "", kTypeNames[slot], "");
    CheckEntry(page, 2, allFiles);
    for (int slot = 1; slot < kMaskSlots; ++slot) CheckEntry(page, 3 + slot, allFiles || MaskEnabled(slot));

    int choice = ChoosePageEntry(page, 2);
    // Entry numbers refer to the list as it was; a new mask gives a new list.
    ClearAllMarks();
    if (choice == 0) {
        OptionsPage = 0;
        return 1;
    }
    if (choice == 2) {
        if (!allFiles)
            SetAllMasks("", true);
        else
            SetAllMasks(" ", false);
        MasksChanged = 1;
    } else if (choice == 3) {
        if (!MaskEnabled(1))
            SetAllMasks(" ", true);
        else
            SetAllMasks(" ", false);
        MasksChanged = 1;
    } else if (choice >= 4 && choice <= 2 + kMaskSlots) {
        int slot = choice - 3;
        std::strcpy(masks[slot], MaskEnabled(slot) ? " " : kMaskExtensions[slot]);
        std::strcpy(masks[0], " ");
        MasksChanged = 1;
    }
    return 1;
}

// ---- HPGL Setup ----------------------------------------------------------------------------

int HpglSetupStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "HPGL SETUP");
    AddEntry(page, " HPGL line weights: None%4s", "");
    AddEntry(page, "%20sHalf%4s", "", "");
    AddEntry(page, "%20sFull%4s", "", "");
    AddBlankEntry(page);
    AddEntry(page, " Default HPGL size:%4sA%4s", "", "");
    AddEntry(page, "%23sB%4s", "", "");
    AddEntry(page, "%23sC%4s", "", "");
    CheckCurrent<int16_t>(page, 1, s.HpglLineWeight, {0, 2, 1});
    CheckCurrent<int16_t>(page, 5, s.HpglSize, {4, 0, 1});

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) {
        OptionsPage = 0;
        return 1;
    }
    SetWhenChosen<int16_t>(choice, 1, &s.HpglLineWeight, {0, 2, 1});
    SetWhenChosen<int16_t>(choice, 5, &s.HpglSize, {4, 0, 1});
    return 1;
}

// ---- Misc Setup ----------------------------------------------------------------------------

constexpr uint16_t kVesaModes[kLockSlots] = {0x100, 0x101, 0x103, 0x105, 0x107};

void TypeIndexDrive()
{
    SettingsRecord& s = Settings;
    char typed = 0;
    if (!TypeCharacter(48, 11, &typed)) return;
    if (typed >= 'a' && typed <= 'z') typed = static_cast<char>(typed - 'a' + 'A');
    if (typed == '0') typed = CurrentDriveLetter();
    if (typed >= 'A' && typed <= 'Z') {
        s.IndexDrive = typed;
        s.IndexDriveOverride = 1;
    } else {
        ErrorBeep();
        s.IndexDriveOverride = 0;
        s.IndexDrive = CurrentDriveLetter();
    }
}

int MiscSetupStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "MISC SETUP");
    AddEntry(page, "%2sUse XMEM for array: Yes%3s", "", "");
    AddEntry(page, "%22sNo%4s", "", "");
    AddBlankEntry(page);
    AddEntry(page, "%2sFixed Top Margin  :%5.2f", "", static_cast<double>(s.FixedTopMargin));
    AddBlankEntry(page);
    AddEntry(page, "%2sOverride KNX drive: Yes%3s", "", "");
    AddEntry(page, "%22sNo%4s", "", "");
    const bool override = s.IndexDriveOverride != 0;
    DisableEntry(page, AddEntry(page, "%6sDrive to use", ""), !override);
    if (override) {
        const char drive[2] = {s.IndexDrive, '\0'};
        AddEntry(page, "%2s(0=current or A-Z): %1s", "", drive);
    } else {
        DisableEntry(page, AddEntry(page, "%2s(0=current or A-Z): n/a", ""));
    }
    AddBlankEntry(page);
    AddEntry(page, "%2sOther BW SVGA mode: %u", "", static_cast<unsigned>(static_cast<uint16_t>(s.OtherBwMode)));
    AddBlankEntry(page);
    AddEntry(page, "%2sLockout VESA Modes: 100h%2s", "", "");
    AddEntry(page, "%22s101h%2s", "", "");
    AddEntry(page, "%22s103h%2s", "", "");
    AddEntry(page, "%22s105h%2s", "", "");
    AddEntry(page, "%22s107h%2s", "", "");
    CheckCurrent<int16_t>(page, 1, s.UseXmemForArray, {1, 0});
    CheckEntry(page, 6, override);
    CheckEntry(page, 7, !override);
    for (int slot = 0; slot < kLockSlots; ++slot) CheckEntry(page, 13 + slot, s.LockedModes[slot] != 0);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) {
        OptionsPage = 0;
        return 1;
    }
    SetWhenChosen<int16_t>(choice, 1, &s.UseXmemForArray, {1, 0});
    SetWhenChosen<int16_t>(choice, 6, &s.IndexDriveOverride, {1, 0});
    float margin = 0;
    if (choice == 4 && TypeDecimal(48, 6, 5, &margin)) {
        if (margin < 0.0f || margin > 1.0f) {
            ErrorBeep();
            margin = 0.0f;
        }
        s.FixedTopMargin = margin;
    }
    if (choice == 8 || choice == 9) TypeIndexDrive();
    long mode = 0;
    if (choice == 11 && TypeWholeNumber(48, 13, 3, &mode)) s.OtherBwMode = static_cast<int16_t>(mode);
    if (choice >= 13 && choice <= 17) {
        int slot = choice - 13;
        s.LockedModes[slot] = s.LockedModes[slot] ? 0 : kVesaModes[slot];
    }
    return 1;
}

}  // namespace

int OptionsMenuStep()
{
    // A model chosen on the last page may not print at the resolution or in the colours
    // set before; the page shown now already has them put right.
    ApplyPrinterModelRules();
    switch (OptionsPage) {
    case 1: return PrinterSetupStep();
    case 2: return ArraySetupStep();
    case 3: return SlideSetupStep();
    case 4: return FilenameMaskStep();
    case 5: return HpglSetupStep();
    case 6: return MiscSetupStep();
    default: OptionsPage = 0; return MainPageStep();
    }
}

void OptionsMenu()
{
    ConsoleInfo caller{};
    ConsoleGetInfo(&caller);
    ConsoleWindow(1, kListTop, 80, kListBottom);

    OptionsPage = 0;
    PrinterPage = 0;
    MasksChanged = 0;
    while (OptionsMenuStep() != 0) {
    }

    ConsoleWindow(caller.windowLeft, caller.windowTop, caller.windowRight, caller.windowBottom);
    ConsoleSetAttribute(caller.attribute);
}
