#include "present/view_marked.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/process_state.h"
#include "core/run_status.h"
#include "core/settings.h"
#include "display/shell.h"
#include "files/file_table.h"
#include "view/text_viewer.h"
#include "colour/colour_reduction.h"
#include "view/colour_viewer.h"
#include "display/display_modes.h"
#include "view/viewer_parts.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "present/array_pages.h"
#include "present/file_dispatch.h"
#include "present/generated_pages.h"
#include "present/index_page.h"
#include "present/read_picture.h"
#include "present/walk_list.h"
#include "readers/bmp.h"
#include "readers/gem_img.h"
#include "readers/gif.h"
#include "readers/hpgl.h"
#include "readers/iff.h"
#include "readers/jpeg.h"
#include "readers/macpaint.h"
#include "readers/pcx.h"
#include "readers/png.h"
#include "readers/tga.h"
#include "readers/tiff.h"
#include "readers/reader_frame.h"
#include "ui/input.h"
#include "ui/text_ui.h"
#include "ui/pauses.h"

namespace {

// Where the walk started, to go back to at its end.
struct StartingPlace {
    int drive = 0;
    char directory[kDosPathBytes] = {};
};

StartingPlace CurrentPlace()
{
    StartingPlace place;
    place.drive = DosGetDrive();
    if (DosGetCurrentDirectory(0, place.directory, sizeof place.directory) != 0) place.directory[0] = '\0';
    return place;
}

bool SamePlace(const StartingPlace& a, const StartingPlace& b)
{
    return a.drive == b.drive && std::strcmp(a.directory, b.directory) == 0;
}

// A file that cannot take part leaves the presentation: it is unmarked and no longer counted.
void LeavePresentation(int entry, int32_t& imageNumber)
{
    FileTable.marks[entry] = 0;
    --imageNumber;
    if (MarkedCount > 0) --MarkedCount;
}

// The aborting note on a graphics screen, while the walk winds up.
void ShowAborting()
{
    BothWindowsToBankZero();
    BgiSetWriteMode(kCopyPut);
    BgiSetLineStyle(kSolidLine, 0, kNormWidth);
    ViewerBox(200, 10, UiColours.red);
    BgiSetColour(UiColours.red);
    GraphicsPrint(2, 2, "Aborting...");
    BusyIndicatorStart();
    BusyIndicatorStep();
    BgiSetColour(UiColours.green);
}

void EndOfWalk(const StartingPlace& start, ImageKind lastKind)
{
    StartingPlace now = CurrentPlace();
    if (!SamePlace(now, start)) {
        DosSetDrive(start.drive);
        char path[kDosPathBytes + 2];
        std::snprintf(path, sizeof path, "\\%s", start.directory);
        DosChangeDirectory(path);
        ScanDirectory(1);
    }
    ReturnToTextMode();
    PlatformShowFileName(nullptr);
    XmemFree(IndexPageHandle);
    if (lastKind == ImageKind::Jpeg) DeleteJpegPaletteFile();
    if (ArrayMode) ScanDirectory(1);
}

enum class Outcome { Shown, LeftPresentation, StopWalk };

// A text file: shown alone, dropped from a show, left empty in an array cell.
Outcome ViewText(int entry, int32_t& imageNumber, const ViewRequest& request)
{
    RecordSummary(imageNumber, 9999, 9999, 999);
    if (ArrayMode) return Outcome::Shown;
    if (MarkedCount <= 1) {
        ImageHeader.kind = ImageKind::TextFile;
        OpenTextFile(request.fileName);
        return Outcome::Shown;
    }
    LeavePresentation(entry, imageNumber);
    if (GraphicsActive) ErrorBeep();
    else ShowErrorBox(24, 10, "Can only view single text files");
    return Outcome::LeftPresentation;
}

// What a read leaves in the run's record: a file that showed nothing, was not cancelled and
// noted nothing of its own is noted as unreadable, with the message its reader showed.
struct ReadWatch {
    int32_t shown = PicturesShown;
    int failures = RunFailure.count;
    int messages = RunFailure.shownCount;
};

void NoteIfNotShown(const ReadWatch& before, const char* fileName)
{
    if (PicturesShown != before.shown || RunFailure.count != before.failures || ImageStatus == kStatusCancelled) return;
    std::string line = std::string(fileName) + ": " +
                       (RunFailure.shownCount != before.messages ? RunFailure.lastShown : "cannot be read as a picture");
    NoteRunFailure(ExitStatus::DataError, line.c_str());
}

Outcome NotSupported(int entry, int32_t& imageNumber)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s: File type NOT supported.", FileTable.names[entry]);
    NoteRunFailure(ExitStatus::DataError, line);
    if (AbortRequested()) ImageStatus = kStatusCancelled;
    if (ArrayMode) {
        ErrorBeep();
        return Outcome::Shown;
    }
    LeavePresentation(entry, imageNumber);
    if (MarkedCount > 0) {
        ErrorBeep();
        return Outcome::LeftPresentation;
    }
    ShowErrorBox(24, 10, "File type NOT supported.");
    return Outcome::StopWalk;
}

using Reader = void (*)(const ViewRequest&);

Reader ReaderFor(ReaderChoice choice)
{
    switch (choice) {
    case ReaderChoice::Pcx: return ReadPcx;
    case ReaderChoice::Bmp: return ReadBmp;
    case ReaderChoice::Tga: return ReadTga;
    case ReaderChoice::Jpeg: return ReadJpeg;
    case ReaderChoice::Png: return ReadPng;
    case ReaderChoice::GemImg: return ReadGemImg;
    case ReaderChoice::MacPaint: return ReadMacPaint;
    case ReaderChoice::Iff: return ReadIff;
    case ReaderChoice::Tiff: return ReadTiff;
    default: return ReadGif;
    }
}

// Reads and shows one file through the reader its name calls for.
Outcome ViewOne(int entry, int32_t& imageNumber)
{
    ViewRequest request;
    request.imageCount = MarkedCount;
    request.arrayMode = ArrayMode != 0;
    request.commandLineViewing = RunMode != 0;
    request.graphicsModeActive = GraphicsActive != 0;
    request.imageNumber = imageNumber;
    std::snprintf(request.fileName, sizeof request.fileName, "%s", FileTable.names[entry]);
    PlatformShowFileName(request.fileName);
    NoteFileRead(request.fileName);

    // A saved array page viewed alone with its index beside it becomes an index page.
    if (!ArrayMode && MarkedCount < 2 && !Settings.AutoPlot && !std::strstr(request.fileName, ".KNX") &&
        HasIndexCompanion(request.fileName)) {
        RunIndexPages(request.fileName);
        return Outcome::StopWalk;
    }

    FileDispatch dispatch = DispatchFile(request.fileName);
    switch (dispatch.reader) {
    case ReaderChoice::Text: {
        Outcome outcome = ViewText(entry, imageNumber, request);
        if (ImageHeader.kind == ImageKind::TextFile) ImageHeader.lastKind = ImageKind::TextFile;
        return outcome;
    }
    case ReaderChoice::Gif:
    case ReaderChoice::Pcx:
    case ReaderChoice::Bmp:
    case ReaderChoice::Tga:
    case ReaderChoice::Jpeg:
    case ReaderChoice::Png:
    case ReaderChoice::Iff:
    case ReaderChoice::Tiff:
    case ReaderChoice::GemImg:
    case ReaderChoice::MacPaint: {
        ReadWatch watch;
        ImageHeader.kind = dispatch.kind;
        ReaderFor(dispatch.reader)(request);
        ImageHeader.lastKind = ImageHeader.kind;
        NoteIfNotShown(watch, request.fileName);
        return Outcome::Shown;
    }
    case ReaderChoice::Hpgl: {
        // Plots are drawn at a paper size of their own and have no place in an array.
        if (ArrayMode) return Outcome::Shown;
        ReadWatch watch;
        ImageHeader.kind = dispatch.kind;
        PlotFileView(request);
        ImageHeader.lastKind = ImageHeader.kind;
        NoteIfNotShown(watch, request.fileName);
        return Outcome::Shown;
    }
    default:
        // Formats whose readers this build does not have are refused like unknown ones.
        return NotSupported(entry, imageNumber);
    }
}

}  // namespace

bool ReadPicture(const ViewRequest& request)
{
    FileDispatch dispatch = DispatchFile(request.fileName);
    switch (dispatch.reader) {
    case ReaderChoice::Text:
    case ReaderChoice::Hpgl:
    case ReaderChoice::NotSupported:
        return false;
    default:
        ImageHeader.kind = dispatch.kind;
        ReaderFor(dispatch.reader)(request);
        ImageHeader.lastKind = ImageHeader.kind;
        return true;
    }
}

void ViewMarkedFiles()
{
    ImageStatus = kStatusGoingOn;
    ImageHeader.kind = ImageKind::None;
    ImageHeader.lastKind = ImageKind::None;
    int32_t imageNumber = 0;
    MosaicSize = 2;

    StartingPlace start = CurrentPlace();
    // The array run is large (its page list); one lives for the run of the program.
    static ArrayRun array;
    if (ArrayMode && !ArraySetUp(array)) {
        EndOfWalk(start, ImageKind::None);
        return;
    }
    if (ArrayMode) StartPage(array, 1);
    AbortRequested();
    XmemProbe(2, 0, 0);

    // The pictures are followed by name: a file the walk writes (a save, a print file)
    // moves the entries of the folder, and is itself never part of the walk.
    static WalkList pictures;
    TakeWalkList(pictures);
    bool markedSeen = false;
    for (int position = 0;; ++position) {
        if (position >= pictures.count && ArrayMode) {
            // Files that dropped out left the page short: it is complete all the same.
            if (imageNumber > 0) CompletePage(array);
            ImageStatus = kStatusCancelled;
            break;
        }
        if (position >= pictures.count) {
            // A slide show starts again from the first file and runs until it is stopped;
            // every other presentation ends here. A pass that found nothing marked ends
            // the show too, or it would go round for ever without showing anything.
            bool slideShow = MarkedCount != 1 && !ArrayMode && !Settings.AutoPlot;
            if (!slideShow || !markedSeen || MarkedCount <= 0) {
                ImageStatus = kStatusCancelled;
                break;
            }
            position = -1;
            imageNumber = 0;
            markedSeen = false;
            continue;
        }
        if (AbortRequested() || ImageStatus == kStatusCancelled) {
            ImageStatus = kStatusCancelled;
            Settings.AutoPlot = 0;
            break;
        }
        const int entry = EntryOfPicture(pictures, position);
        if (!entry) continue;
        markedSeen = true;
        ++imageNumber;

        Outcome outcome = ViewOne(entry, imageNumber);
        if (outcome == Outcome::StopWalk) break;
        if (outcome == Outcome::LeftPresentation) DropPicture(pictures, position);
        RestoreWalkMarks(pictures);

        if (ImageStatus == kStatusCancelled && GraphicsActive) {
            ShowAborting();
            Settings.AutoPlot = 0;
        }
        if (ImageStatus == kStatusCancelled) break;
        // A file that dropped out has shown nothing to pause on.
        if (outcome == Outcome::LeftPresentation) continue;
        if (ArrayMode) {
            if (imageNumber < array.cells) continue;
            if (!CompletePage(array)) {
                ImageStatus = kStatusCancelled;
                break;
            }
            imageNumber = 0;
            StartPage(array, EntryOfPicture(pictures, position) + 1);
            continue;
        }
        if (MarkedCount > 1 && !ArrayMode && !Settings.AutoPlot) SlideWait(Settings.SlideDelay);
    }
    EndOfWalk(start, ImageHeader.lastKind);
}
