#include <cstdlib>
#include <cstring>

#include "core/process_state.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "core/display_state.h"
#include "platform/bgi.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "ui/text_ui.h"

namespace {

constexpr int kFirstDrive = 0, kLastDrive = 25;
constexpr int kDirectoryNameChars = 11;      // the blank takes the twelfth byte
constexpr uint8_t kProcessingAttr = 71;

// The "Scanning Directory" bar over the picture; the rectangle under it is kept here
// until the scan is over.
struct ScanMessage {
    void* savedRectangle = nullptr;
};

bool ShowGraphicsMessage(ScanMessage& message)
{
    SetBank(0, 0);
    SetBank(1, 0);
    message.savedRectangle = std::malloc(BgiImageSize(0, 0, 300, 10));
    if (!message.savedRectangle) {
        AllocationFailureLine();
        return false;
    }
    BgiGetImage(0, 0, 300, 10, message.savedRectangle);
    BgiSetFillStyle(kSolidFill, UiColours.black);
    BgiBar(0, 0, 300, 10);
    BgiSetColour(UiColours.red);
    BgiRectangle(0, 0, 300, 10);
    BgiSetColour(UiColours.green);
    GraphicsPrint(2, 2, "Scanning Directory");
    BusyIndicatorStart();
    BusyIndicatorStep();
    return true;
}

void HideGraphicsMessage(ScanMessage& message)
{
    BgiPutImage(0, 0, message.savedRectangle, kCopyPut);
    std::free(message.savedRectangle);
    message.savedRectangle = nullptr;
    SetBank(0, 0);
}

// At start-up the list window is still empty, so the message takes its first row; later
// it stands on the status line.
void ShowTextMessage(int messageRowFlag)
{
    int row = messageRowFlag == 1 ? 3 : 23;
    ConsoleWindow(1, row, 80, row);
    ConsoleSetAttribute(kProcessingAttr);
    ConsoleGotoXY(8, 1);
    ConsolePrintf("PROCESSING Directory...%16s", "");
    ConsoleWindow(1, 3, 80, 22);
}

bool PassesMasks(const char* name)
{
    for (int slot = 0; slot < kMaskSlots; ++slot) {
        char mask[sizeof Settings.FileMasks[slot] + 1] = {};
        std::memcpy(mask, Settings.FileMasks[slot], sizeof Settings.FileMasks[slot]);
        if (std::strstr(name, mask)) return true;
    }
    return false;
}

// Length of a name that may fill its field without a terminator.
size_t BoundedLength(const char* text, size_t limit)
{
    const void* end = std::memchr(text, '\0', limit);
    return end ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

// Sizes beyond the signed 32-bit range (only possible on the host) show as the largest.
int32_t ClampedSize(uint32_t size) { return size > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(size); }

void SetEntry(int entry, const char* codedName, int32_t size, uint16_t date)
{
    std::memset(FileTable.names[entry], 0, kFileNameBytes);
    std::memcpy(FileTable.names[entry], codedName, BoundedLength(codedName, kFileNameBytes - 1));
    FileTable.sizes[entry] = size;
    FileTable.dates[entry] = date;
    FileTable.hostNames[entry] = 0;
}


// Drives are found the DOS way: a drive exists when selecting it makes it current.
int ListDrives(int next)
{
    int remembered = DosGetDrive();
    for (int drive = kFirstDrive; drive <= kLastDrive; ++drive) {
        DosSetDrive(drive);
        if (DosGetDrive() != drive) continue;
        char coded[kFileNameBytes] = {' ', ' ', static_cast<char>('A' + drive), ':', ' ', '\0'};
        SetEntry(next++, coded, 0, 0);
    }
    DosSetDrive(remembered);
    return next;
}

}  // namespace

// The marks array is left alone: marks stay with the entry numbers, and the file-list
// redraw that follows a rescan decides whether they are cleared. Only the marks of the
// entries a smaller directory no longer has go, so that no mark lies past EntryCount.
void ScanDirectory(int messageRowFlag)
{
    ScanMessage message;
    bool graphics = GraphicsActive != 0;
    if (graphics) {
        if (!ShowGraphicsMessage(message)) return;
    } else if (RunMode == 0) {
        ShowTextMessage(messageRowFlag);
    }

    ForgetHostNames();
    int next = ListDrives(1);

    DosFindData found;
    for (int result = DosFindFirst("*.*", kAttrDirectory, &found); result == 0; result = DosFindNext(&found)) {
        char name[kFileNameBytes] = {};
        std::memcpy(name, found.name, BoundedLength(found.name, sizeof found.name));
        name[kFileNameBytes - 1] = '\0';
        char coded[kFileNameBytes] = {};
        if (found.attributes & kAttrDirectory) {
            coded[0] = ' ';
            std::memcpy(coded + 1, name, BoundedLength(name, kDirectoryNameChars));
        } else if (PassesMasks(name)) {
            std::memcpy(coded, name, sizeof name);
        } else {
            continue;
        }
        // The message comes only when an entry is really left out: a directory that
        // fills the table exactly is listed whole.
        static_assert(kLastFileEntry == 65535, "the message names the table's size");
        if (next > kLastFileEntry) {
            ShowErrorBox(24, 10, "Directory has exceeded 65535 entries");
            break;
        }
        SetEntry(next, coded, ClampedSize(found.size), found.date);
        SetEntryHostName(next, found.name, found.hostName);
        ++next;
        if (graphics && next % 10 == 0) BusyIndicatorStep();
    }

    int previousCount = EntryCount;
    EntryCount = next - 1;
    for (int entry = next; entry <= previousCount && entry <= kLastFileEntry; ++entry) FileTable.marks[entry] = 0;
    SortByName();
    GetCurrentPath(CurrentPath);

    if (graphics) HideGraphicsMessage(message);
}
