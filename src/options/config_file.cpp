#include "options/config_file.h"

#include <cstdio>
#include <cstring>

#include "options/file_lists.h"
#include "core/process_state.h"
#include "options/qualifiers.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "ui/text_ui.h"

namespace {

// SettingsDir always ends in a backslash; it is read no further than its field.
void ConfigFilePath(char* path, size_t size)
{
    std::snprintf(path, size, "%.*s%s", static_cast<int>(sizeof SettingsDir - 1), SettingsDir, kConfigFileName);
}

// The whole-number square root: the fade speed is kept as the square of what was entered.
int WholeSquareRoot(int value)
{
    int root = 0;
    while ((root + 1) * (root + 1) <= value) ++root;
    return root;
}

// The word of a coded setting, or nothing for a value without one.
void WriteChoice(std::FILE* file, int value, const char* const* words, const int* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (value == values[i]) {
            std::fprintf(file, "%s\n", words[i]);
            return;
        }
}

}  // namespace

void ReadConfigFile()
{
    char path[128];
    ConfigFilePath(path, sizeof path);
    std::FILE* file = DosOpenFile(path, "r");
    if (!file) return;
    // Words, not lines: a comment is skipped word by word, so qualifiers inside it count.
    char word[128];
    while (ReadListWord(file, word, sizeof word)) {
        if (std::strcmp(word, ";") == 0) continue;
        ApplyQualifier(word, QualifierSource::ConfigFile);
    }
    std::fclose(file);
}

bool WriteConfigFile()
{
    char path[128];
    ConfigFilePath(path, sizeof path);
    std::FILE* file = DosOpenFile(path, "w");
    if (!file) {
        ShowErrorBox(24, 10, "ERROR - Unable to open Config File");
        return false;
    }
    const SettingsRecord& s = Settings;

    std::fprintf(file, ";KALEIDON CONFIGURATION FILE\n");
    static const char* const kPorts[] = {"/P1", "/P2", "/PF"};
    static const int kPortValues[] = {0, 1, 99};
    WriteChoice(file, s.PrinterPort, kPorts, kPortValues, 3);
    static const char* const kBackgrounds[] = {"/AB", "/AW"};
    static const int kTwo[] = {0, 1};
    WriteChoice(file, s.ArrayBackground, kBackgrounds, kTwo, 2);
    static const char* const kForegrounds[] = {"/FB", "/FW", "/FN"};
    static const int kThree[] = {0, 1, 2};
    WriteChoice(file, s.BwForeground, kForegrounds, kThree, 3);
    if (s.BeepAfterDisplay == 0) std::fprintf(file, "/NB\n");
    if (s.UseXmemForArray == 0) std::fprintf(file, "/NLAM\n");
    static const char* const kModels[] = {"/PTDJ", "/PTPJ", "/PTPJXL", "/PTDJC", "/PTPJXL3", "/PTLJ", "/PTDJ5C", "/PTLJ4"};
    static const int kModelValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
    WriteChoice(file, s.PrinterModel, kModels, kModelValues, 8);
    if (s.PrintCompression == 1) std::fprintf(file, "/PC\n");

    if (s.FileMasks[0][0] != '\0') {
        static const char* const kMasks[kMaskSlots] = {"", "/MGIF", "/MPCX", "/MBMP", "/MIMG", "/MTIF",
                                                       "/MTGA", "/MJPG", "/MIFF", "/MLBM", "/MMAC", "/MPNG"};
        for (int slot = 1; slot < kMaskSlots; ++slot)
            if (std::strcmp(s.FileMasks[slot], kMaskExtensions[slot]) == 0) std::fprintf(file, "%s\n", kMasks[slot]);
    } else {
        std::fprintf(file, "/MALL\n");
    }

    if (s.ShowImageSizes == 1) std::fprintf(file, "/AS\n");
    static const char* const kHpglSizes[] = {"/UPSB", "/UPSC", "/UPSA"};
    static const int kHpglSizeValues[] = {0, 1, 4};
    WriteChoice(file, s.HpglSize, kHpglSizes, kHpglSizeValues, 3);
    static const char* const kStyles[] = {"/PSBQ", "/PSBD", "/PSBV", "/PSBH", "/PSBB", "/PSBS",
                                          "/PSCQ", "/PSCD", "/PSCV", "/PSCH", "/PSCB", "/PSCS"};
    static const int kStyleValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    WriteChoice(file, s.PrintStyle, kStyles, kStyleValues, 12);

    std::fprintf(file, "/D%d\n", s.SlideDelay);
    std::fprintf(file, "/F%d\n", WholeSquareRoot(s.FadeSpeed));
    if (s.IndexDriveOverride == 1) std::fprintf(file, "/ID%c\n", s.IndexDrive);
    if (s.OtherBwMode != 0) std::fprintf(file, "/SV%d\n", s.OtherBwMode);
    std::fprintf(file, "/PW%.2f\n", static_cast<double>(s.PrintWidth));
    std::fprintf(file, "/FTM%.2f\n", static_cast<double>(s.FixedTopMargin));
    std::fprintf(file, "/PG%.2f\n", static_cast<double>(s.Gamma));
    std::fprintf(file, "/PTM%.2f\n", static_cast<double>(s.TopMargin));
    std::fprintf(file, "/PLM%.2f\n", static_cast<double>(s.LeftMargin));
    std::fprintf(file, "/PA%d\n", s.Rotation);
    std::fprintf(file, "/PR%d\n", s.Resolution);

    static const char* const kLocks[kLockSlots] = {"/LO100", "/LO101", "/LO103", "/LO105", "/LO107"};
    for (int slot = 0; slot < kLockSlots; ++slot)
        if (s.LockedModes[slot] != 0) std::fprintf(file, "%s\n", kLocks[slot]);
    static const char* const kWeights[] = {"/WN", "/WF", "/WH"};
    WriteChoice(file, s.HpglLineWeight, kWeights, kThree, 3);
    // The fine palette's word comes last: files written before it never hold it.
    static const char* const kPalettes[] = {"/CS", "/CO", "/COD", "/CF"};
    static const int kFour[] = {0, 1, 2, 3};
    WriteChoice(file, s.PaletteMethod, kPalettes, kFour, 4);
    static const char* const kArrayModes[] = {"/AM100", "/AM101", "/AM103", "/AM105", "/AM107"};
    static const int kArrayHeights[] = {400, 480, 600, 768, 1024};
    WriteChoice(file, s.ArrayHeight, kArrayModes, kArrayHeights, 5);

    std::fclose(file);
    return true;
}
