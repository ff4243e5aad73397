#include "present/index_page.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/image_records.h"
#include "core/index_state.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/xmem_store.h"
#include "files/file_table.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "present/generated_pages.h"
#include "present/index_file.h"
#include "present/read_picture.h"
#include "ui/pauses.h"
#include "ui/text_ui.h"
#include "writers/save_dialogue.h"

namespace {

constexpr size_t kPathBytes = kDosPathBytes;   // ViewRequest::fileName: whole paths

struct Level {
    char image[kPathBytes] = {};    // the index page's picture, with its drive and directory
};

Level Levels[kIndexDepths + 1];

void ClearMarks()
{
    ClearAllMarks();
}

bool SamePath(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// "C:\PICS" and "A.GIF" give "C:\PICS\A.GIF" (one backslash at a root). False when the
// whole path does not fit: a path cut short would name another file.
bool JoinPath(const char* directory, const char* name, char* path, size_t size)
{
    size_t length = std::strlen(directory);
    const char* between = length > 0 && directory[length - 1] == '\\' ? "" : "\\";
    int written = std::snprintf(path, size, "%s%s%s", directory, between, name);
    if (written >= 0 && static_cast<size_t>(written) < size) return true;
    path[0] = '\0';
    return false;
}

// Makes `directory` ("D:\PICS") current; false, with the place as it was, when the drive
// or the directory cannot be reached.
bool ChangeTo(const char* directory)
{
    char before[kPathBytes];
    GetCurrentPath(before, sizeof before);
    if (SamePath(before, directory)) return true;
    if (std::strlen(directory) < 3 || directory[1] != ':' || !std::isalpha(static_cast<unsigned char>(directory[0])))
        return false;
    const int drive = DosGetDrive();
    DosSetDrive(std::toupper(static_cast<unsigned char>(directory[0])) - 'A');
    char now[kPathBytes];
    GetCurrentPath(now, sizeof now);
    bool reached = now[0] == std::toupper(static_cast<unsigned char>(directory[0])) &&
                   DosChangeDirectory(directory + 2) == 0;
    if (reached) {
        GetCurrentPath(now, sizeof now);
        reached = SamePath(now, directory);
    }
    if (!reached) {
        DosSetDrive(drive);
        DosChangeDirectory(before + 2);
    }
    return reached;
}

// Reads the companion of the level's picture and makes its directory current. False when
// the page is to be shown as an ordinary picture (the reason told).
bool OpenLevel(const Level& level)
{
    char companion[kPathBytes + 8];
    IndexCompanionName(level.image, companion, sizeof companion);
    char current[kPathBytes];
    GetCurrentPath(current, sizeof current);
    IndexRecord record;
    if (!ReadIndexFile(companion, current, record)) {
        ShowErrorBox(24, 10, "Index file is damaged");
        return false;
    }
    if (Settings.IndexDriveOverride) record.directory[0] = Settings.IndexDrive;
    if (!ChangeTo(record.directory)) {
            ShowErrorBox(24, 10, "Invalid Disk/Directory in Index");
        return false;
    }
    ScanDirectory(1);
    ClearMarks();

    IndexStateRecord& s = IndexState;
    s.dimension = static_cast<int16_t>(record.dimension);
    s.count = static_cast<int16_t>(record.count);
    s.background = static_cast<int16_t>(record.background);
    s.selectedCount = 0;
    s.missingSeen = 0;
    s.end = IndexPageEnd::Left;
    for (int cell = 0; cell < kIndexCells; ++cell) {
        s.selection[cell] = 0;
        std::memcpy(s.names[cell], record.names[cell], sizeof s.names[cell]);
    }
    return true;
}

// The first-level page is kept in the index-page store between visits when extended memory
// is used for arrays and more than this much of it was free at the start of the walk.
constexpr uint32_t kKeepPageAbove = 40u * 65536u;

struct StoreUse {
    bool keep = false;      // read into IndexPageHandle
    bool stored = false;    // already there: only the header and palette are read again
};

void Show(const char* path, int imageNumber, int imageCount, bool indexPage, StoreUse store = {})
{
    ViewRequest request;
    request.useAlternateStore = store.keep;
    request.imageAlreadyStored = store.keep && store.stored;
    request.imageNumber = imageNumber;
    request.imageCount = imageCount;
    request.commandLineViewing = RunMode != 0;
    request.graphicsModeActive = GraphicsActive != 0;
    request.indexPageOpen = indexPage;
    std::snprintf(request.fileName, sizeof request.fileName, "%s", path);
    IndexState.open = indexPage ? 1 : 0;
    PlatformShowFileName(request.fileName);
    NoteFileRead(request.fileName);
    if (!ReadPicture(request)) ErrorBeep();
    IndexState.open = 0;
}

// The cells selected, in the order of their selection.
int SelectedCells(int cells[kIndexCells])
{
    int found = 0;
    for (int order = 1; order < kMissingFile && found < IndexState.selectedCount; ++order)
        for (int cell = 0; cell < IndexState.count && cell < kIndexCells; ++cell)
            if (IndexState.selection[cell] == order) cells[found++] = cell;
    return found;
}

// The pictures selected on the page, one after another (printed with AutoPlot).
void ShowSelected(const char* directory, const int* cells, int count)
{
    MarkedCount = count;
    for (int i = 0; i < count && ImageStatus != kStatusCancelled; ++i) {
        char path[kPathBytes];
        if (!JoinPath(directory, IndexState.names[cells[i]], path, sizeof path)) continue;
        Show(path, i + 1, count, false);
        // Every slide of the selection gets its pause, the last one too: the page follows it.
        if (ImageStatus != kStatusCancelled && count > 1 && !Settings.AutoPlot) SlideWait(Settings.SlideDelay);
    }
    Settings.AutoPlot = 0;
}

}  // namespace

bool HasIndexCompanion(const char* fileName)
{
    char companion[kPathBytes + 8];
    IndexCompanionName(fileName, companion, sizeof companion);
    return DosGetAttributes(companion) >= 0;
}

void RunIndexPages(const char* fileName)
{
    char directory[kPathBytes];
    GetCurrentPath(directory, sizeof directory);
    int depth = 1;
    JoinPath(directory, fileName, Levels[1].image, sizeof Levels[1].image);
    StoreUse firstPage;
    firstPage.keep = Settings.UseXmemForArray != 0 && XmemAvailable > kKeepPageAbove;
    while (depth > 0) {
        const Level& level = Levels[depth];
        IndexState.depth = static_cast<int16_t>(depth);
        ImageStatus = kStatusGoingOn;
        if (!OpenLevel(level)) {
            // Shown as the picture it is; then back to the page it came from.
            IndexState.depth = static_cast<int16_t>(depth - 1);
            MarkedCount = 1;
            Show(level.image, 1, 1, false);
            --depth;
            continue;
        }
        GetCurrentPath(directory, sizeof directory);
        MarkedCount = 1;
        if (depth == 1) {
            firstPage.stored = firstPage.stored && IndexPageHandle != kNoBlock;
            Show(level.image, 1, 1, true, firstPage);
            // Only a page the user chose from was read whole; an interrupted one is read again.
            firstPage.stored = IndexPageHandle != kNoBlock && IndexState.end != IndexPageEnd::Left;
        } else {
            Show(level.image, 1, 1, true);
        }
        if (ImageStatus == kStatusCancelled || IndexState.end == IndexPageEnd::Left || IndexState.selectedCount == 0) {
            --depth;
            continue;
        }
        int cells[kIndexCells];
        int count = SelectedCells(cells);
        ImageStatus = kStatusGoingOn;
        if (count == 1 && IndexState.end == IndexPageEnd::ShowSelected && depth < kIndexDepths) {
            char path[kPathBytes];
            if (JoinPath(directory, IndexState.names[cells[0]], path, sizeof path) && !std::strstr(path, ".KNX") &&
                HasIndexCompanion(path)) {
                ++depth;
                std::snprintf(Levels[depth].image, sizeof Levels[depth].image, "%s", path);
                continue;
            }
        }
        ShowSelected(directory, cells, count);
    }
    IndexState = IndexStateRecord{};
    ClearMarks();
    Settings.AutoPlot = 0;
    ImageStatus = kStatusCancelled;
}
