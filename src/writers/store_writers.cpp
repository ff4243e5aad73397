// GEM IMG, two-colour PCX and 1-bit PNG from the line store, with their dialogue on the
// console (a two-colour display, where the graphics text routines are not used) or on the
// strip.
#include "writers/store_writers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/display_state.h"
#include "core/image_records.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "ui/free_disk_check.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "writers/save_dialogue.h"
#include "writers/screen_files.h"

namespace {

constexpr int kLongestLiteral = 126;
constexpr int kLongestRun = 127;
constexpr int kInputBytes = 81;
constexpr int kStripBottom = 10;

struct StoreWriter {
    const char* prompt;
    const char* extension;
    const char* busyMessage;
    const char* closeError;
    char format;      // 'I' IMG, 'Z' PCX, 'N' PNG
    char* name;
};

char ImgName[kSaveNameBytes];
char PcxName[kSaveNameBytes];
char PngName[kSaveNameBytes];

// ---- The dialogue, on the console or the strip ----

bool OnConsole() { return ImageHeader.colourView == 0; }

// A line typed on the console at the cursor: printable characters echoed, Backspace
// takes one back, Enter ends it. Escape empties it and ends it, so that it calls the
// save off as it does on the strip.
void ConsoleInput(char* answer)
{
    int length = 0;
    answer[0] = '\0';
    for (;;) {
        int key = GetKey();
        if (key == '\r') break;
        if (key == 27) {
            answer[0] = '\0';
            break;
        }
        if (key == '\b') {
            if (length > 0) {
                answer[--length] = '\0';
                ConsolePuts("\b \b");
            }
            continue;
        }
        if (key >= 32 && key < 127 && length < kInputBytes - 1) {
            answer[length++] = static_cast<char>(key);
            answer[length] = '\0';
            ConsolePutChar(key);
        }
    }
}

// The console's first line, blanked, with the cursor at its start. The console window
// is the whole screen while the dialogue runs (the file list leaves a smaller one).
void ConsoleFirstLine()
{
    ConsoleWindow(1, 1, 80, 25);
    ConsoleGotoXY(1, 1);
    ConsolePrintf("%79s", "");
    ConsoleGotoXY(1, 1);
}

// The question at the top left, the answer read after it (on the strip at `answerX`).
void Ask(const char* question, int answerX, int colour, char* answer)
{
    if (OnConsole()) {
        ConsoleFirstLine();
        ConsolePuts(question);
        ConsoleInput(answer);
        return;
    }
    StripBar(colour);
    BgiSetColour(colour);
    GraphicsPrint(2, 2, "%s", question);
    BgiMoveTo(answerX, 2);
    GraphicsInput(answer, UiColours.black);
}

void Tell(const char* text, int colour)
{
    if (OnConsole()) {
        ConsoleFirstLine();
        ConsolePuts(text);
        return;
    }
    StripBar(colour);
    BgiSetColour(colour);
    GraphicsPrint(2, 2, "%s", text);
}

// A message the user answers with a key: on the strip its bar grows to hold it whole.
void TellAndWait(const char* text, int colour, void (*sound)())
{
    if (!OnConsole()) {
        MessageBarWait(BgiMaxX(), colour, text, sound);
        return;
    }
    Tell(text, colour);
    if (sound) sound();
    WaitKeyOrClick();
}

bool Yes(const char* answer) { return std::strcmp(answer, "y") == 0 || std::strcmp(answer, "Y") == 0; }

bool FileExists(const char* name)
{
    std::FILE* file = DosOpenFile(name, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The progress of a write on a 256-colour display: a box before the first row, a bar
// growing every 100 rows; on the console a dot.
int ProgressHeight = 0;
void ProgressRow(int row)
{
    if (OnConsole()) {
        ConsolePutChar('.');
        return;
    }
    if (row == 0) {
        BgiSetColour(UiColours.green);
        BgiRectangle(0, 0, ProgressHeight / 12 + 2, 8);
    }
    BgiSetFillStyle(kSolidFill, UiColours.red);
    BgiBar(1, 1, row / 12, 7);
}

bool WriteHeaderAndRows(const StoreWriter& writer, ByteSink& sink, bool reverse)
{
    const int width = ImageHeader.monoWidth, height = ImageHeader.monoHeight, lineBytes = ImageHeader.monoLineBytes;
    ProgressHeight = height;
    if (writer.format == 'I') return WriteStoreImg(sink, ImageHandle, width, height, lineBytes, reverse, ProgressRow);
    if (writer.format == 'N') return WriteStorePng(sink, ImageHandle, width, height, lineBytes, reverse, ProgressRow);
    return WriteStorePcx(sink, ImageHandle, width, height, lineBytes, reverse, IsTwoColourKind(ImageHeader.kind),
                         ProgressRow);
}

int RunStoreSave(const StoreWriter& writer)
{
    ConsoleInfo console{};
    ConsoleGetInfo(&console);
    void* strip = nullptr;
    if (!OnConsole()) {
        DisplayState.currentBank = kNoBank;
        SwitchBank(0);
        size_t size = BgiImageSize(0, 0, BgiMaxX(), kStripBottom);
        strip = size ? std::malloc(size) : nullptr;
        if (!strip) {
            AllocationFailureLine();
            return 1;
        }
        BgiGetImage(0, 0, BgiMaxX(), kStripBottom, strip);
    }
    auto restore = [&] {
        if (strip) {
            DisplayState.currentBank = kNoBank;
            SwitchBank(0);
            BgiPutImage(0, 0, strip, kCopyPut);
        }
    };
    auto finish = [&](int result) {
        restore();
        std::free(strip);
        ConsoleWindow(console.windowLeft, console.windowTop, console.windowRight, console.windowBottom);
        return result;
    };

    char answer[kInputBytes];
    Ask("Do you want to reverse image (Y/N)? ", 288, UiColours.green, answer);
    if (!answer[0]) return finish(0);
    const bool reverse = answer[0] == 'y' || answer[0] == 'Y';

    for (;;) {
        char typed[kInputBytes];
        Ask(writer.prompt, 112, UiColours.green, typed);
        if (!typed[0]) return finish(0);
        std::snprintf(writer.name, kSaveNameBytes, "%s", typed);
        CompleteSaveName(writer.name, kSaveNameBytes, writer.extension);
        const int32_t bytes = static_cast<int32_t>(ImageHeader.monoLineBytes) * ImageHeader.monoHeight;
        restore();
        if (FreeDiskCheck(bytes, SaveNameDrive(writer.name)) == 1) return finish(0);
        if (FileExists(writer.name)) {
            ErrorBeep();
            char overwrite[kInputBytes];
            Ask("File exists. Overwrite (Y/N)? ", 248, UiColours.red, overwrite);
            if (!Yes(overwrite)) continue;
        }
        break;
    }

    std::FILE* created = DosOpenFile(writer.name, "wb");
    if (!created) {
        char text[140];
        std::snprintf(text, sizeof text, OnConsole() ? "ERROR opening %s\r" : "ERROR opening %s", writer.name);
        TellAndWait(text, UiColours.red, nullptr);
        return finish(0);
    }
    std::fclose(created);

    WaitSeconds(2);
    Tell(writer.busyMessage, UiColours.green);
    if (!OnConsole()) {
        WaitSeconds(2);
        restore();
    }
    char companion[kSaveNameBytes];
    IndexCompanionName(writer.name, companion, sizeof companion);
    if (FileExists(companion)) DosDelete(companion);

    std::FILE* file = DosOpenFile(writer.name, "wb");
    if (!file) return finish(0);
    ByteSink sink = FileSink(file);
    // A writer that gave up without a failed write (no deflate stream) leaves a file as
    // incomplete as a failed write does.
    const bool written = WriteHeaderAndRows(writer, sink, reverse);
    errno = 0;
    int closed = std::fclose(file);
    int closeErrno = errno;
    if (closed != 0 || sink.failed || !written) {
        char text[140];
        if (OnConsole())
            std::snprintf(text, sizeof text, writer.closeError, static_cast<unsigned>(static_cast<uint16_t>(closed)),
                          static_cast<unsigned>(sink.failed ? sink.failureErrno : closeErrno));
        else
            std::snprintf(text, sizeof text, "ERROR closing %s", writer.name);
        TellAndWait(text, UiColours.red, ErrorBeep);
        DosDelete(writer.name);
        return finish(0);
    }
    char text[140];
    std::snprintf(text, sizeof text, "Saved as %s. Press <ESC>", writer.name);
    TellAndWait(text, UiColours.green, DoneBeep);
    return finish(0);
}

void PutBe16(ByteSink& sink, int value)
{
    SinkPutByte(sink, static_cast<uint8_t>(value >> 8));
    SinkPutByte(sink, static_cast<uint8_t>(value));
}

}  // namespace

void ImgPackRow(ByteSink& sink, const uint8_t* row, int n)
{
    uint8_t literal[kLongestLiteral];
    int pending = 0;
    auto flush = [&] {
        if (pending == 0) return;
        SinkPutByte(sink, 0x80);
        SinkPutByte(sink, static_cast<uint8_t>(pending));
        SinkWrite(sink, literal, static_cast<size_t>(pending));
        pending = 0;
    };
    int p = 0;
    while (p < n) {
        int j = 0;
        while (p + j < n - 1 && j < kLongestRun - 1 && row[p + j + 1] == row[p + j]) ++j;
        if (j == 0 && pending < kLongestLiteral) {
            literal[pending++] = row[p++];
            continue;
        }
        flush();
        if (j > 0) {
            const int count = j + 1;
            const uint8_t value = row[p + j];
            if (value == 0xFF) {
                SinkPutByte(sink, static_cast<uint8_t>(0x80 + count));
            } else if (value == 0x00) {
                SinkPutByte(sink, static_cast<uint8_t>(count));
            } else {
                SinkPutByte(sink, 0x00);
                SinkPutByte(sink, static_cast<uint8_t>(count));
                SinkPutByte(sink, value);
            }
            p += count;
        }
    }
    flush();
}

bool WriteStoreImg(ByteSink& sink, int16_t& store, int width, int height, int lineBytes, bool reverse,
                   void (*everyHundred)(int row))
{
    const int header[8] = {1, 8, 1, 1, 85, 85, width, height};
    for (int word : header) PutBe16(sink, word);
    uint8_t row[kMaxRowBytes + 4];
    for (int r = 0; r < height && !sink.failed; ++r) {
        if (everyHundred && r % 100 == 0) everyHundred(r);
        XmemGetLine(row, r, lineBytes, lineBytes, 0, store);
        if (!reverse)
            for (int i = 0; i < lineBytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        ImgPackRow(sink, row, lineBytes);
    }
    return !sink.failed;
}

bool WriteStorePcx(ByteSink& sink, int16_t& store, int width, int height, int lineBytes, bool reverse,
                   bool packedBits, void (*everyHundred)(int row))
{
    uint8_t header[128] = {};
    header[0] = 0x0A;
    header[2] = 1;
    header[3] = packedBits ? 1 : 8;
    header[8] = static_cast<uint8_t>(width - 1);
    header[9] = static_cast<uint8_t>((width - 1) >> 8);
    header[10] = static_cast<uint8_t>(height - 1);
    header[11] = static_cast<uint8_t>((height - 1) >> 8);
    header[65] = 1;
    header[66] = static_cast<uint8_t>(lineBytes);
    header[67] = static_cast<uint8_t>(lineBytes >> 8);
    header[68] = 1;
    SinkWrite(sink, header, sizeof header);
    uint8_t row[kMaxRowBytes + 4];
    uint8_t packed[2 * kMaxRowBytes + 8];
    for (int r = 0; r < height && !sink.failed; ++r) {
        if (everyHundred && r % 100 == 0) everyHundred(r);
        XmemGetLine(row, r, lineBytes, lineBytes, 0, store);
        if (reverse)
            for (int i = 0; i < lineBytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        SinkWrite(sink, packed, static_cast<size_t>(PcxPackRow(row, lineBytes, packed)));
    }
    return !sink.failed;
}

int SaveStoreImg()
{
    return RunStoreSave(StoreWriter{"IMG Filename: ", ".IMG", "Saving XMEM as IMG image...",
                                    "ERROR closing OutIMG (%u) errno=%u\n", 'I', ImgName});
}

int SaveStorePcx()
{
    return RunStoreSave(StoreWriter{"PCX Filename: ", ".PCX", "Saving XMEM as PCX image...",
                                    "ERROR closing OutPCX (%u) errno=%u\n", 'Z', PcxName});
}

int SaveStorePng()
{
    return RunStoreSave(StoreWriter{"PNG Filename: ", ".PNG", "Saving XMEM as PNG image...",
                                    "ERROR closing OutPNG (%u) errno=%u\n", 'N', PngName});
}
