#include "writers/save_dialogue.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/run_status.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "ui/free_disk_check.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "writers/screen_files.h"
#include "writers/screen_writers.h"

namespace {

constexpr int kStripBottom = 10;                 // the strip is rows 0..10
constexpr int kTextX = 2, kTextY = 2;
constexpr int kNameX = 112;                      // where the typed name goes
constexpr int kOverwriteX = 248;
constexpr int kQualityX = 226;
constexpr int kInputBytes = 81;                  // GraphicsInput's buffer
constexpr int kMessageBytes = 140;
constexpr int kBusySeconds = 2;
constexpr int kDefaultQuality = 75, kLowestQuality = 25, kHighestQuality = 95;

bool LastSaveWritten = false;

// The top strip of the screen as it was before the dialogue drew on it.
struct Strip {
    void* buffer = nullptr;
};

void BothWindowsToBankZero()
{
    DisplayState.currentBank = kNoBank;
    SwitchBank(0);
}

bool SaveStrip(Strip& strip)
{
    BothWindowsToBankZero();
    size_t size = BgiImageSize(0, 0, BgiMaxX(), kStripBottom);
    strip.buffer = size ? std::malloc(size) : nullptr;
    if (!strip.buffer) return false;
    BgiGetImage(0, 0, BgiMaxX(), kStripBottom, strip.buffer);
    return true;
}

void RestoreStrip(const Strip& strip)
{
    BothWindowsToBankZero();
    BgiPutImage(0, 0, strip.buffer, kCopyPut);
}

void StripText(int colour, const char* text)
{
    BgiSetColour(colour);
    GraphicsPrint(kTextX, kTextY, "%s", text);
}

// One line typed at (x, 2) in the current colour.
void ReadAnswer(int x, char* answer)
{
    BgiMoveTo(x, kTextY);
    GraphicsInput(answer, UiColours.black);
}

void NoteOpenFailure(const char* name)
{
    char line[160];
    std::snprintf(line, sizeof line, "ERROR opening %s", name);
    NoteUnattendedFailure(ExitStatus::CantCreate, line);
}

bool FileExists(const char* name)
{
    std::FILE* file = DosOpenFile(name, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// 25..95 typed, or 75 for an empty answer; anything else beeps and asks again.
void AskQuality()
{
    for (;;) {
        StripBar(UiColours.green);
        StripText(UiColours.green, "JPG Quality (25-95) [75] : ");
        char answer[kInputBytes];
        ReadAnswer(kQualityX, answer);
        long quality = answer[0] ? std::strtol(answer, nullptr, 10) : kDefaultQuality;
        if (quality >= kLowestQuality && quality <= kHighestQuality) {
            JpegQuality = static_cast<int16_t>(quality);
            return;
        }
        ErrorBeep();
    }
}

// The prompts, up to the busy message: false when the save is called off.
bool AskForFile(const ScreenSaveWriter& writer, const Strip& strip, int32_t bytes)
{
    for (;;) {
        StripBar(UiColours.green);
        StripText(UiColours.green, writer.prompt);
        // Typed into a buffer of GraphicsInput's own size, so no answer can overrun the
        // writer's name buffer.
        char typed[kInputBytes];
        ReadAnswer(kNameX, typed);
        RestoreStrip(strip);
        if (!typed[0]) return false;
        std::snprintf(writer.name, kSaveNameBytes, "%s", typed);
        CompleteSaveName(writer.name, kSaveNameBytes, writer.extension);

        if (FreeDiskCheck(bytes, SaveNameDrive(writer.name)) == 1) return false;

        if (FileExists(writer.name)) {
            StripBar(UiColours.red);
            ErrorBeep();
            StripText(UiColours.red, "File exists. Overwrite (Y/N)? ");
            char answer[kInputBytes];
            ReadAnswer(kOverwriteX, answer);
            if (std::strcmp(answer, "y") != 0 && std::strcmp(answer, "Y") != 0) continue;
        }

        std::FILE* created = DosOpenFile(writer.name, "wb");
        if (!created) {
            char text[kMessageBytes];
            std::snprintf(text, sizeof text, "ERROR opening %s", writer.name);
            MessageBarWait(BgiMaxX(), UiColours.red, text, nullptr);
            return false;
        }
        std::fclose(created);

        if (writer.asksQuality) AskQuality();
        StripBar(UiColours.green);
        StripText(UiColours.green, writer.busyMessage);
        WaitSeconds(kBusySeconds);
        RestoreStrip(strip);
        return true;
    }
}

// Opens the file, has the writer write it and closes it. True when the whole file is
// on disk; otherwise the user has been told and the incomplete file is gone.
bool WriteTheFile(const ScreenSaveWriter& writer, const ScreenSaveJob& job)
{
    std::FILE* file = DosOpenFile(writer.name, "wb");
    if (!file) {
        if (writer.tellsOpenFailure) std::fprintf(stderr, "can't open %s\n", writer.name);
        NoteOpenFailure(writer.name);
        // The create test left an empty file of that name: it must not stay as if saved.
        DosDelete(writer.name);
        return false;
    }
    ByteSink sink = FileSink(file);
    int result = writer.writeFile(sink, job);
    errno = 0;
    int closed = std::fclose(file);
    int closeErrno = errno;
    // Bytes the sink could not write never reached the file, whatever the close says.
    bool incomplete = sink.failed || closed != 0;
    if (incomplete) {
        unsigned closeResult = static_cast<uint16_t>(closed != 0 ? closed : EOF);
        unsigned error = static_cast<unsigned>(sink.failed ? sink.failureErrno : closeErrno);
        char line[160];
        std::snprintf(line, sizeof line, "ERROR writing %s (errno=%u)", writer.name, error);
        NoteUnattendedFailure(ExitStatus::IoError, line);
        if (writer.closeErrorMessage)
            StripError(writer.closeErrorMessage, closeResult, error);
        else if (result == 0)
            ShowErrorBox(24, 10, "Output file write error");
    }
    if (result == 0 && !incomplete) return true;
    DosDelete(writer.name);
    return false;
}

}  // namespace

void StripBar(int frameColour)
{
    BothWindowsToBankZero();
    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, BgiMaxX(), kStripBottom);
    BgiSetColour(frameColour);
    BgiRectangle(0, 0, BgiMaxX(), kStripBottom);
}

void StripError(const char* format, ...)
{
    if (ArrayMode) {
        ErrorBeep();
        return;
    }
    char text[kMessageBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    MessageBarWait(BgiMaxX(), UiColours.red, text, ErrorBeep);
}

namespace {

// The name after its drive and folders.
const char* FileNamePart(const char* name)
{
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return base;
}

}  // namespace

void CompleteSaveName(char* name, size_t size, const char* extension)
{
    for (char* p = name; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (std::strchr(FileNamePart(name), '.')) return;
    size_t length = std::strlen(name);
    if (length < size) std::snprintf(name + length, size - length, "%s", extension);
}

int SaveNameDrive(const char* name)
{
    if (name[0] == 0 || name[1] != ':') return 0;
    return std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1;
}

void IndexCompanionName(const char* name, char* companion, size_t size)
{
    // The first dot of the file's own name: a dot in a folder name ("..\\PICS" or
    // "C:\\MY.DIR\\") must not cut the path there, or another folder's index would go.
    const char* dot = std::strchr(FileNamePart(name), '.');
    size_t length = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
    std::snprintf(companion, size, "%.*s.KNX", static_cast<int>(length), name);
}

bool LastScreenSaveWritten() { return LastSaveWritten; }

int RunScreenSave(const ScreenSaveWriter& writer)
{
    LastSaveWritten = false;
    const ScreenRect area = DisplayArea;
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    Strip strip;
    if (!SaveStrip(strip)) {
        AllocationFailureLine();
        return 1;
    }
    BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
    BgiSetTextJustify(kLeftText, kTopText);

    bool going = SavableArea(area);
    if (!going) ErrorBeep();   // no picture on the screen to save
    if (going && !ArrayAutoSave) going = AskForFile(writer, strip, static_cast<int32_t>(width) * height);
    bool saved = false;
    if (going) {
        // Its thumbnails would no longer match the page written now.
        char companion[kSaveNameBytes + 4];
        IndexCompanionName(writer.name, companion, sizeof companion);
        if (FileExists(companion)) DosDelete(companion);

        ScreenSaveJob job;
        job.area = area;
        job.palette = &WorkingPalette;
        job.strip = strip.buffer;
        job.writerData = writer.writerData;
        saved = WriteTheFile(writer, job);
    }
    LastSaveWritten = saved;
    if (saved) {
        if (!ArrayAutoSave) {
            char text[kMessageBytes];
            std::snprintf(text, sizeof text, "Saved as %s. Press <ESC>", writer.name);
            MessageBarWait(BgiMaxX(), UiColours.green, text, DoneBeep);
        } else {
            DoneBeep();
        }
    }
    RestoreStrip(strip);
    std::free(strip.buffer);
    return 0;
}
