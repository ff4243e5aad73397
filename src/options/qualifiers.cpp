#include "options/qualifiers.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "options/file_lists.h"
#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "platform/dos.h"
#include "ui/text_ui.h"

namespace {

// A word longer than this is shown cut in the message window (it could never fit the screen).
constexpr size_t kShownArgumentChars = 80;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Upper(const char* text)
{
    std::string result(text);
    for (char& c : result) c = UpperAscii(c);
    return result;
}

bool StartsWith(const std::string& word, const char* prefix)
{
    return word.compare(0, std::strlen(prefix), prefix) == 0;
}

// Copies `text` into a fixed field, cut to fit.
void CopyField(char* field, size_t size, const char* text)
{
    size_t length = std::strlen(text);
    if (length >= size) length = size - 1;
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Whether the word being applied came from the command line: a bad one there is a usage
// error of the run, one in the configuration file is not.
bool applyingCommandLine = false;

// The first file named on the command line, whole (the settings field may cut it).
std::string firstNamedFile;

void ReportArgument(const char* token)
{
    char shown[kShownArgumentChars + 1];
    CopyField(shown, sizeof shown, token);
    BadArgumentMessage(shown);
    if (applyingCommandLine) NoteRunFailure(ExitStatus::Usage, ("Argument " + std::string(shown) + " unknown or bad value").c_str());
}

// A word with a "/" after its first character is a host path (/home/ann/pics/cat.jpg,
// pics/cat.jpg), never a qualifier: the platform turns the paths of files that exist into
// their DOS names before the program sees them, so one left is a file that is not there.
// The array prefix may be written with "/" too and stays a qualifier.
bool LooksLikeHostPathWord(const char* word)
{
    if (!word[0] || !std::strchr(word + 1, '/')) return false;
    return !StartsWith(Upper(word), "/AF");
}

// The value after the qualifier letters, read as the run-time's conversions read it: leading
// blanks, a sign, then digits as far as they go (nothing usable reads as 0). The value is
// kept in 64 bits and stops growing far beyond every field's range, so a long number is
// out of range instead of wrapping.
int64_t IntegerValue(const char* text)
{
    constexpr int64_t kCeiling = 1'000'000'000'000'000LL;
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    int64_t value = 0;
    for (; IsDigit(*text); ++text)
        if (value < kCeiling) value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

// The same for a decimal fraction with an optional exponent. Only the plain decimal form
// is taken (no "inf", "nan" or hexadecimal), so the result is finite unless the exponent
// is huge.
double RealValue(const char* text)
{
    while (IsBlank(*text)) ++text;
    const char* start = text;
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    for (; IsDigit(*p); ++p) ++digits;
    if (*p == '.') {
        ++p;
        for (; IsDigit(*p); ++p) ++digits;
    }
    if (digits == 0) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        if (IsDigit(*exponent)) {
            p = exponent;
            while (IsDigit(*p)) ++p;
        }
    }
    std::string number(start, p);
    return std::strtod(number.c_str(), nullptr);
}

bool FitsFloat(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }
bool FitsInt16(int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// A real value as the float field will hold it, so range checks see the stored value.
double AsStored(double value) { return FitsFloat(value) ? static_cast<double>(static_cast<float>(value)) : value; }

// Finds `word` in a list of words; the index or -1.
template <size_t N>
int IndexOf(const std::string& word, const char* const (&words)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (word == words[i]) return static_cast<int>(i);
    return -1;
}

constexpr const char* kModelWords[] = {"/PTDJ", "/PTPJ", "/PTPJXL", "/PTDJC", "/PTPJXL3", "/PTLJ", "/PTDJ5C", "/PTLJ4"};
constexpr const char* kModelNames[] = {"DJ", "PJ", "XL", "DJC", "XL300", "LJ", "550C", "LJ4"};
constexpr const char* kMaskWords[] = {"/MALL", "/MGIF", "/MPCX", "/MBMP", "/MIMG", "/MTIF",
                                      "/MTGA", "/MJPG", "/MIFF", "/MLBM", "/MMAC", "/MPNG"};
constexpr const char* kStyleWords[] = {"/PSBQ", "/PSBD", "/PSBV", "/PSBH", "/PSBB", "/PSBS",
                                       "/PSCQ", "/PSCD", "/PSCV", "/PSCH", "/PSCB", "/PSCS"};
constexpr const char* kModeWords[] = {"/LO100", "/LO101", "/LO103", "/LO105", "/LO107"};
constexpr uint16_t kModeNumbers[] = {0x100, 0x101, 0x103, 0x105, 0x107};
constexpr const char* kArrayModeWords[] = {"/AM100", "/AM101", "/AM103", "/AM105", "/AM107"};
constexpr int16_t kArrayWidths[] = {640, 640, 800, 1024, 1280};
constexpr int16_t kArrayHeights[] = {400, 480, 600, 768, 1024};

void EnableMaskSlot(int slot) { std::strcpy(Settings.FileMasks[slot], kMaskExtensions[slot]); }

void ApplyMaskWord(const std::string& word)
{
    if (word == "/MDIS" || word == "/MALL") {
        for (int slot = 1; slot < kMaskSlots; ++slot) EnableMaskSlot(slot);
        std::strcpy(Settings.FileMasks[0], word == "/MALL" ? "" : " ");
        return;
    }
    int slot = IndexOf(word, kMaskWords);
    if (slot >= 1) {
        std::strcpy(Settings.FileMasks[0], " ");
        EnableMaskSlot(slot);
    }
}

// Qualifier words that take no value: the word, then what it sets.
bool ApplyExactWord(const std::string& word, const char* const* words, int16_t* field,
                    const int16_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        if (word == words[i]) {
            *field = values[i];
            return true;
        }
    return false;
}

// The index drive: a letter, or "0" for the current drive.
void ApplyIndexDrive(const std::string& word, const char* token)
{
    char letter = word.size() > 3 ? word[3] : '\0';
    if (letter == '0') letter = static_cast<char>('A' + DosGetDrive());
    if (letter >= 'A' && letter <= 'Z') {
        Settings.IndexDrive = letter;
        Settings.IndexDriveOverride = 1;
    } else {
        ReportArgument(token);
        Settings.IndexDriveOverride = 0;
    }
}

// A real value without a range of its own: it must still fit the field.
void StoreReal(float* field, double value, const char* token)
{
    if (FitsFloat(value))
        *field = static_cast<float>(value);
    else
        ReportArgument(token);
}

// The same for a whole number.
void StoreInt16(int16_t* field, int64_t value, const char* token)
{
    if (FitsInt16(value))
        *field = static_cast<int16_t>(value);
    else
        ReportArgument(token);
}

bool HasWildcard(const char* name) { return std::strpbrk(name, "*?") != nullptr; }

// One file named on the command line.
void TakeFileName(const char* name)
{
    Settings.FileMasks[0][0] = '\0';
    if (!HasWildcard(name)) ShortFileName(name, Settings.FileListName, sizeof Settings.FileListName);
    else CopyField(Settings.FileListName, sizeof Settings.FileListName, name);
    if (HasWildcard(name)) {
        WriteWildcardList(name);
        RunMode = 2;
    } else {
        RunMode = 1;
    }
}

}  // namespace

int ApplyQualifier(const char* token, QualifierSource source)
{
    const bool commandLine = source == QualifierSource::CommandLine;
    applyingCommandLine = commandLine;
    if (commandLine && LooksLikeHostPathWord(token)) return 0;
    const std::string word = Upper(token);
    SettingsRecord& s = Settings;

    if (word == "/P1") {
        s.PrinterPort = 0;
        return 1;
    }
    if (commandLine && word == "/AP") {
        s.AutoPlot = 1;
        return 2;
    }
    if (word == "/P2") {
        s.PrinterPort = 1;
        return 3;
    }
    if (word == "/PF") {
        s.PrinterPort = 99;
        return 4;
    }
    static const char* const kBackgroundWords[] = {"/AB", "/AW"};
    static const int16_t kBackgrounds[] = {0, 1};
    if (ApplyExactWord(word, kBackgroundWords, &s.ArrayBackground, kBackgrounds, 2)) return 5;
    static const char* const kForegroundWords[] = {"/FB", "/FW", "/FN"};
    static const int16_t kForegrounds[] = {0, 1, 2};
    if (ApplyExactWord(word, kForegroundWords, &s.BwForeground, kForegrounds, 3)) return 6;
    if (word == "/NB") {
        s.BeepAfterDisplay = 0;
        return 7;
    }
    if (word == "/NLAM") {
        s.UseXmemForArray = 0;
        return 8;
    }
    if (StartsWith(word, "/PTM")) {
        StoreReal(&s.TopMargin, RealValue(word.c_str() + 4), token);
        return 9;
    }
    if (StartsWith(word, "/PT")) {
        int model = IndexOf(word, kModelWords);
        if (model >= 0) {
            s.PrinterModel = static_cast<int16_t>(model);
            std::strcpy(s.PrinterName, kModelNames[model]);
        }
        return 10;
    }
    if (word == "/PC") {
        s.PrintCompression = 1;
        return 11;
    }
    if (StartsWith(word, "/M")) {
        ApplyMaskWord(word);
        return 12;
    }
    if (word == "/AS") {
        s.ShowImageSizes = 1;
        return 13;
    }
    static const char* const kHpglSizeWords[] = {"/UPSA", "/UPSB", "/UPSC"};
    static const int16_t kHpglSizes[] = {4, 0, 1};
    if (ApplyExactWord(word, kHpglSizeWords, &s.HpglSize, kHpglSizes, 3)) return 14;
    if (StartsWith(word, "/PS")) {
        int style = IndexOf(word, kStyleWords);
        if (style >= 0) s.PrintStyle = static_cast<int16_t>(style + 1);
        return 15;
    }
    if (StartsWith(word, "/D")) {
        int64_t delay = IntegerValue(word.c_str() + 2);
        if (delay < 0 || delay > 999) {
            ReportArgument(token);
            delay = 5;
        }
        s.SlideDelay = static_cast<int16_t>(delay);
        return 16;
    }
    if (StartsWith(word, "/FTM")) {
        double margin = AsStored(RealValue(word.c_str() + 4));
        if (margin < 0.0 || margin > 1.0) {
            ReportArgument(token);
            margin = 99.0;
        }
        s.FixedTopMargin = static_cast<float>(margin);
        return 17;
    }
    if (StartsWith(word, "/F")) {
        int64_t speed = IntegerValue(word.c_str() + 2);
        if (speed < 0 || speed > 10) {
            ReportArgument(token);
            speed = 0;
        }
        s.FadeSpeed = static_cast<int16_t>(speed * speed);
        return 18;
    }
    if (StartsWith(word, "/ID")) {
        ApplyIndexDrive(word, token);
        return 19;
    }
    if (StartsWith(word, "/SV")) {
        StoreInt16(&s.OtherBwMode, IntegerValue(word.c_str() + 3), token);
        return 20;
    }
    if (StartsWith(word, "/PW")) {
        double width = AsStored(RealValue(word.c_str() + 3));
        if (width > 10.5) {
            ReportArgument(token);
            width = 10.5;
        }
        if (width < 0.5) {
            ReportArgument(token);
            width = 0.5;
        }
        s.PrintWidth = static_cast<float>(width);
        return 21;
    }
    if (StartsWith(word, "/PG")) {
        double gamma = AsStored(RealValue(word.c_str() + 3));
        if (gamma < 0.0 || gamma > 2.0) {
            ReportArgument(token);
            gamma = 99.0;
        }
        s.Gamma = static_cast<float>(gamma);
        return 22;
    }
    if (StartsWith(word, "/PLM")) {
        StoreReal(&s.LeftMargin, RealValue(word.c_str() + 4), token);
        return 23;
    }
    if (StartsWith(word, "/PA")) {
        int64_t angle = IntegerValue(word.c_str() + 3);
        if (angle != 0 && angle != 90 && angle != 180 && angle != 270) {
            ReportArgument(token);
            angle = 0;
        }
        s.Rotation = static_cast<int16_t>(angle);
        return 24;
    }
    if (StartsWith(word, "/PR")) {
        int64_t dpi = IntegerValue(word.c_str() + 3);
        if (dpi != 75 && dpi != 90 && dpi != 150 && dpi != 180 && dpi != 240 && dpi != 300 && dpi != 600)
            ReportArgument(token);
        // A bad value stays for the start-up rules to correct; one beyond the field is
        // held at the field's limit, which is never a permitted resolution either.
        if (dpi > INT16_MAX) dpi = INT16_MAX;
        if (dpi < INT16_MIN) dpi = INT16_MIN;
        s.Resolution = static_cast<int16_t>(dpi);
        return 25;
    }
    if (int slot = IndexOf(word, kModeWords); slot >= 0) {
        s.LockedModes[slot] = kModeNumbers[slot];
        return 26;
    }
    static const char* const kWeightWords[] = {"/WN", "/WF", "/WH"};
    static const int16_t kWeights[] = {0, 1, 2};
    if (ApplyExactWord(word, kWeightWords, &s.HpglLineWeight, kWeights, 3)) return 27;
    static const char* const kPaletteWords[] = {"/CS", "/CO", "/COD", "/CF"};
    static const int16_t kPalettes[] = {0, 1, 2, 3};
    if (ApplyExactWord(word, kPaletteWords, &s.PaletteMethod, kPalettes, 4)) return 28;
    if (int mode = IndexOf(word, kArrayModeWords); mode >= 0) {
        s.ArrayWidth = kArrayWidths[mode];
        s.ArrayHeight = kArrayHeights[mode];
        return 29;
    }

    if (commandLine) {
        if (word == "/R") {
            s.DisplayOnly = 1;
            return 30;
        }
        if (StartsWith(word, "/AF")) {
            CopyField(s.ArrayFilePrefix, sizeof s.ArrayFilePrefix, word.c_str() + 3);
            return QualifierRow::ArrayFilePrefix;
        }
        if (StartsWith(word, "/AE")) {
            CopyField(s.ArrayFileType, sizeof s.ArrayFileType, word.c_str() + 3);
            return QualifierRow::ArrayFileType;
        }
        if (StartsWith(word, "/AD")) {
            StoreInt16(&s.ArrayDimension, IntegerValue(word.c_str() + 3), token);
            return QualifierRow::ArrayDimension;
        }
        if (token[0] == '@') {
            CopyField(s.FileListName, sizeof s.FileListName, token + 1);
            s.FileMasks[0][0] = '\0';
            RunMode = 2;
            return QualifierRow::FileList;
        }
    }

    if (token[0] == '/') {
        ReportArgument(token);
        return QualifierRow::Unknown;
    }
    return 0;
}

void ParseCommandLine(int argc, char** argv)
{
    bool prefixGiven = false, typeGiven = false, dimensionGiven = false;
    std::vector<const char*> names;
    bool namesLast = false;   // the file names came after any "@" list

    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!argument) continue;
        switch (ApplyQualifier(argument, QualifierSource::CommandLine)) {
        case 0:
            names.push_back(argument);
            namesLast = true;
            if (names.size() == 1) {
                firstNamedFile = argument;
                TakeFileName(argument);
            }
            break;
        case QualifierRow::ArrayFilePrefix: prefixGiven = true; break;
        case QualifierRow::ArrayFileType: typeGiven = true; break;
        case QualifierRow::ArrayDimension: dimensionGiven = true; break;
        case QualifierRow::FileList: namesLast = false; break;
        default: break;
        }
    }

    // The shell has expanded a wildcard into several names: they become one list, as the
    // wildcard itself would have.
    if (names.size() > 1 && namesLast) {
        WriteNameList(static_cast<int>(names.size()), names.data());
        Settings.FileMasks[0][0] = '\0';
        RunMode = 2;
    }

    if (prefixGiven || typeGiven || dimensionGiven) {
        if (prefixGiven && typeGiven && dimensionGiven && RunMode == 2) {
            ArrayMode = 1;
            ArrayAutoSave = 1;
        } else {
            ShowErrorBox(24, 10, "/AD,/AFx,/AEx & @FILE are all req'd");
            NoteRunFailure(ExitStatus::Usage, "/AD,/AFx,/AEx & @FILE are all req'd");
        }
    }
}

const char* FirstNamedFile() { return firstNamedFile.c_str(); }

bool LooksLikeHostPath(const char* word) { return word && LooksLikeHostPathWord(word); }

void StripPrefix(int count, char* text)
{
    if (count <= 0) return;
    size_t length = std::strlen(text);
    size_t cut = static_cast<size_t>(count) < length ? static_cast<size_t>(count) : length;
    std::memmove(text, text + cut, length - cut + 1);
}
