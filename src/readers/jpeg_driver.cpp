// The program's driver around libjpeg: its own data source (the file through DOS in blocks
// of 64 KB), error exit, warning and progress hooks, and the output that writes a TGA
// header file and blue, green, red rows (or gray rows) into the staging store.
//
// The library leaves a failed decompression with a long jump from its error exit back to
// the driver. Every frame such a jump crosses (the driver, the decompression steps and the
// hooks) is plain C-style code: no object with a destructor lives in them, all state is in
// the one record below, and whatever was opened is released after the jump.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "colour/colour_reduction.h"
#include "core/jpeg_memory.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "readers/jpeg_cell_scale.h"
#include "readers/jpeg_read.h"
#include "readers/reader_frame.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace {

// The program's own messages, raised through the library's hooks so that they are shown
// and handled like the library's.
enum ProgramMessage : int {
    kPrematureEof = 1000,
    kEmptyFile,
    kNoVesaMode,
    kNotEnoughXmem,
    kFileAbort,
    kTargaHeader,
    kTargaColourSpace,
    kOutputWriteError,
    kTooManyScans,
    kLastProgramMessage = kTooManyScans,
};
const char* const kProgramMessages[] = {
    "Premature EOF in JPEG file",
    "Empty JPEG file",
    "No VESA mode found",
    "Not enough XMEM for temp file",
    "File ABORT",
    "Could not write Targa header",
    "Targa output must be grayscale or RGB",
    "Output file write error",
    "Too many scans in JPEG file",
};

// The library decodes from its input buffer by a quicker path while the buffer holds a few
// kilobytes more than the next blocks can need, and by a slower one otherwise: in small
// blocks a photo was decoded nearly all the slow way, and with a read for every block.
constexpr size_t kInputBlock = 65536;
// A progressive picture needs a few scans per component, a few dozen at the most; the
// library takes any number, and every scan is a pass over all the picture's blocks, so a
// small file that repeats one scan thousands of times keeps the reader busy for as long
// as it likes. Beyond this many the file is refused (libjpeg-turbo's own limit for
// untrusted files).
constexpr int kMaxScans = 500;
constexpr int kMessageWidth = 37;          // what the error window shows of a message
constexpr int kPercentColumn = 49 + 24 - 4, kPercentRow = 17;
constexpr uint8_t kPercentAttr = 0x34;     // red on cyan, as the progress bar

struct SourceRecord {
    jpeg_source_mgr manager;
    std::FILE* file;
    JOCTET buffer[kInputBlock];
};

struct DriverRecord {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    SourceRecord source;
    std::FILE* jpegFile;
    std::FILE* headerFile;
    std::jmp_buf returnPoint;
    const ViewRequest* request;
    JSAMPARRAY row;            // one output row, room for even(rowBytes) bytes
    int rowBytes;              // 3 x width, or width for gray
    bool gray;
    int rowCounter;            // the staging row the next output row goes to
    int rowLimit;              // rows the staging store holds
    JpegPictureSize size;      // the picture's own size, and whether it was decoded smaller
    bool countRows;            // the staged rows go into ColourHistogram too
};
DriverRecord Driver;

// ---- Messages ----

void MessageText(j_common_ptr info, char* text)
{
    info->err->format_message(info, text);
    text[kMessageWidth] = '\0';
}

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    if (!std::strstr(text, "File ABORT")) {
        text[kMessageWidth] = '\0';
        ShowErrorBox(24, 10, text);
    }
    // A store that refused a row keeps its own status.
    if (ImageStatus != kStatusFailed) ImageStatus = kStatusCancelled;
    std::longjmp(Driver.returnPoint, 1);
}

void OutputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    MessageText(info, text);
    ShowErrorBox(24, 10, text);
}

// Trace messages are never shown; of the warnings only the first of a file is.
void EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0) return;
    if (info->err->num_warnings++ == 0) info->err->output_message(info);
}

// ---- The data source ----

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info)
{
    SourceRecord& source = Driver.source;
    size_t count = std::fread(source.buffer, 1, kInputBlock, source.file);
    if (count == 0) {
        // The end of the file before the end of the picture: say so once and end the
        // picture here, so that what was decoded is shown.
        WARNMS(info, kPrematureEof);
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        count = 2;
    }
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = count;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr& manager = Driver.source.manager;
    while (count > static_cast<long>(manager.bytes_in_buffer)) {
        count -= static_cast<long>(manager.bytes_in_buffer);
        FillInput(info);
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<size_t>(count);
}

// ---- Progress ----

// The percentage stands at the right end of the progress bar, so only where the bar is.
bool PercentShown(const ViewRequest& request)
{
    return !request.commandLineViewing && (request.imageCount == 1 || request.imageNumber == 1) && !GraphicsActive;
}

void ProgressMonitor(j_common_ptr info)
{
    // Called before each step of input, so a scan past the limit is stopped as it begins.
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans)
        ERREXIT(info, kTooManyScans);
    const ViewRequest& request = *Driver.request;
    long limit = info->progress->pass_limit;
    long counter = info->progress->pass_counter;
    int percent = limit > 0 ? static_cast<int>(static_cast<int64_t>(counter) * 100 / limit) : 0;
    if (BusyIndicatorActive && request.imageCount == 1) {
        BusyIndicatorStep();
    } else if (PercentShown(request)) {
        ConsoleSetAttribute(kPercentAttr);
        ConsoleGotoXY(kPercentColumn, kPercentRow);
        ConsolePrintf("%3d%%", percent);
    }
    if (AbortRequested()) {
        ImageStatus = kStatusCancelled;
        ERREXIT(info, kFileAbort);
    }
}

// ---- Output: the TGA header and the staging rows ----

void StartOutput(j_decompress_ptr info)
{
    if (info->out_color_space != JCS_GRAYSCALE && info->out_color_space != JCS_EXT_BGR) ERREXIT(info, kTargaColourSpace);
    Driver.gray = info->out_color_space == JCS_GRAYSCALE;
    uint8_t header[18] = {};
    header[2] = Driver.gray ? 3 : 2;
    header[12] = static_cast<uint8_t>(info->output_width);
    header[13] = static_cast<uint8_t>(info->output_width >> 8);
    header[14] = static_cast<uint8_t>(info->output_height);
    header[15] = static_cast<uint8_t>(info->output_height >> 8);
    header[16] = Driver.gray ? 8 : 24;
    header[17] = 0x20;   // the first row is the top row
    if (std::fwrite(header, 1, sizeof header, Driver.headerFile) != sizeof header) ERREXIT(info, kTargaHeader);
    // The store moves even byte counts: the row has room for the byte an odd row adds.
    Driver.rowBytes = static_cast<int>(info->output_width) * (Driver.gray ? 1 : 3);
    Driver.row = info->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                         static_cast<JDIMENSION>(XmemEven(Driver.rowBytes)), 1);
    std::memset(Driver.row[0], 0, static_cast<size_t>(XmemEven(Driver.rowBytes)));
}

void PutRows(j_decompress_ptr info)
{
    while (info->output_scanline < info->output_height) {
        if (jpeg_read_scanlines(info, Driver.row, 1) != 1) break;
        JSAMPLE* p = Driver.row[0];
        if (Driver.countRows)
            for (int x = 0; x < Driver.rowBytes; x += 3) CountPixel(p[x + 2], p[x + 1], p[x]);
        if (Driver.rowCounter < Driver.rowLimit) XmemPutLine(p, Driver.rowCounter, Driver.rowBytes, TrueColourHandle);
        ++Driver.rowCounter;
        if (ImageStatus != kStatusGoingOn) ERREXIT(info, kFileAbort);   // the store refused the row
    }
    // Rows the library did not give are not in the count (the second stage counts again).
    if (info->output_scanline < info->output_height) Driver.countRows = false;
}

void FinishOutput(j_decompress_ptr info)
{
    if (std::fflush(Driver.headerFile) != 0 || std::ferror(Driver.headerFile)) ERREXIT(info, kOutputWriteError);
}

// ---- The decompression ----

void ShowPanel(const ViewRequest& request, j_decompress_ptr info)
{
    DrawPanelFrame(11, request.fileName);
    PanelFact(4, "%9sFile name: %s", "", request.fileName);
    PanelFact(5, "%8sBits/Pixel: %u", "", static_cast<unsigned>(info->num_components) * 8);
    PanelFact(6, "%7sColor Space: %s", "", info->out_color_space == JCS_GRAYSCALE ? "GRAY" : "RGB");
    PanelFact(7, "%7sImage Width: %u", "", static_cast<unsigned>(info->image_width));
    PanelFact(8, "%6sImage Height: %u", "", static_cast<unsigned>(info->image_height));
}

// The staging store for the rows the library will give: output_width x output_height.
void OpenStagingStore(const ViewRequest& request, j_decompress_ptr info)
{
    int64_t size = static_cast<int64_t>(info->output_height) * XmemEven(3 * static_cast<int32_t>(info->output_width));
    XmemFree(TrueColourHandle);
    if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &TrueColourHandle) != 1) {
        TrueColourHandle = kNoBlock;
        ReportAllocationFailure(request);
        ERREXIT(info, kNotEnoughXmem);
    }
    Driver.rowLimit = static_cast<int>(info->output_height);
}

int ScaledSize(int size, int eighths) { return (size * eighths + 7) / 8; }

// A picture wider than a stored line, or taller than the store (or its staging rows of
// three bytes a pixel) holds, is decoded smaller by the library's DCT scaling: at the
// largest M/8 that fits, which is much quicker than decoding it whole and averaging.
// 1 when not even 1/8 fits: the second stage then reduces the rest.
int EighthsToFit(int width, int height)
{
    for (int eighths = 8; eighths > 1; --eighths) {
        const int w = ScaledSize(width, eighths), h = ScaledSize(height, eighths);
        if (w <= kMaxLineBytes && StoreHolds(h, w) && StoreHolds(h, 3 * static_cast<int64_t>(w))) return eighths;
    }
    return 1;
}

// An array cell samples the picture into far fewer pixels than it has: the library decodes
// it at the smallest of its scales that still gives the cell every pixel it samples.
int EighthsForArrayCell(const ViewRequest& request, j_decompress_ptr info)
{
    if (!request.arrayMode || request.imageAlreadyStored) return 8;
    const DisplayStateRecord& d = DisplayState;
    return JpegCellEighths(static_cast<int>(info->image_width), static_cast<int>(info->image_height),
                           d.info.xResolution, d.info.yResolution, Settings.ArrayDimension);
}

void ScaleOutput(j_decompress_ptr info, int eighths)
{
    if (eighths >= 8) return;
    info->scale_num = static_cast<unsigned>(eighths);
    info->scale_denom = 8;
    Driver.size.scaled = true;
}

void Decompress(const ViewRequest& request)
{
    j_decompress_ptr info = &Driver.info;
    if (jpeg_read_header(info, FALSE) != JPEG_HEADER_OK) ERREXIT(info, kEmptyFile);
    // Colour rows in the TGA order, blue, green, red, as the library writes them.
    info->out_color_space = info->num_components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    info->quantize_colors = FALSE;   // the program reduces the colours itself
    info->output_gamma = 1.0;
    info->do_block_smoothing = FALSE;
    const int width = static_cast<int>(info->image_width), height = static_cast<int>(info->image_height);
    Driver.size.width = width;
    Driver.size.height = height;
    // What is shown of a picture too large for the store: the library's scale, and the
    // whole factor by which the second stage reduces what is still too large after it.
    const int fitEighths = EighthsToFit(width, height);
    const int shownWidth = ScaledSize(width, fitEighths), shownHeight = ScaledSize(height, fitEighths);
    const int factor = ReductionFactor(shownWidth, shownHeight, false);
    const int modeWidth = factor > 1 ? (shownWidth + factor - 1) / factor : shownWidth;
    const int modeHeight = factor > 1 ? (shownHeight + factor - 1) / factor : shownHeight;

    if (PanelWanted(request)) {
        ShowPanel(request, info);
        PanelReduction(request, 11, factor, fitEighths);
    }
    if (!request.arrayMode) {
        if (FindVesaMode(modeWidth, modeHeight, kPackedPixelModel, 8) == kNoMode) ERREXIT(info, kNoVesaMode);
        if (request.imageCount == 1 && !request.graphicsModeActive) {
            SelectVesaMode(modeWidth, modeHeight);
            if (ViewOutcome == 27 || ViewOutcome == 1) {
                ImageStatus = kStatusCancelled;
                ERREXIT(info, kFileAbort);
            }
        }
    }
    ScaleOutput(info, std::min(fitEighths, EighthsForArrayCell(request, info)));
    jpeg_calc_output_dimensions(info);
    if (!request.imageAlreadyStored) OpenStagingStore(request, info);
    // The colour reduction of the second stage counts the rows in a pass of its own, which
    // reads them all back from the store: they are counted here instead, as they come.
    Driver.countRows = !request.imageAlreadyStored && info->out_color_space != JCS_GRAYSCALE &&
                       Settings.PaletteMethod != kPaletteStandard && factor == 1 &&
                       info->output_width <= static_cast<JDIMENSION>(kMaxLineBytes);
    if (Driver.countRows) ClearColourHistogram();

    ProgressSetup(request, height);
    ProgressBox(kProgressDraw);
    ProgressBox(kProgressMessage, "Decompressing JPEG:");

    // A picture already in the store needs only its header: no pass over the data.
    if (!request.imageAlreadyStored) jpeg_start_decompress(info);
    StartOutput(info);
    if (!request.imageAlreadyStored) PutRows(info);
    FinishOutput(info);
    if (request.imageAlreadyStored)
        jpeg_abort_decompress(info);
    else
        jpeg_finish_decompress(info);
}

void ApplyMemoryLimit()
{
    if (long limit = JpegMemoryLimit()) Driver.info.mem->max_memory_to_use = limit;
}

void CloseFiles()
{
    if (Driver.jpegFile) std::fclose(Driver.jpegFile);
    if (Driver.headerFile) std::fclose(Driver.headerFile);
    Driver.jpegFile = Driver.headerFile = nullptr;
}

}  // namespace

JpegPictureSize LastJpegPictureSize() { return Driver.size; }

bool JpegRowsCounted() { return Driver.countRows; }

void JpegDecompress(const ViewRequest& request, const char* headerPath)
{
    Driver.request = &request;
    Driver.size = JpegPictureSize{};
    Driver.rowCounter = 0;
    Driver.rowLimit = 0;
    Driver.countRows = false;
    Driver.jpegFile = DosOpenFile(request.fileName, "rb");
    if (!Driver.jpegFile) {
        ErrorBeep();
        std::fprintf(stderr, "can't open %s\n", request.fileName);
        return;
    }
    Driver.headerFile = DosOpenFile(headerPath, "wb");
    if (!Driver.headerFile) {
        ErrorBeep();
        std::fputs("Can't open KLJPEG.TGA for writing\n", stderr);
        CloseFiles();
        return;
    }

    jpeg_decompress_struct* info = &Driver.info;
    info->err = jpeg_std_error(&Driver.errors);
    Driver.errors.error_exit = ErrorExit;
    Driver.errors.emit_message = EmitMessage;
    Driver.errors.output_message = OutputMessage;
    Driver.errors.trace_level = 0;
    Driver.errors.addon_message_table = kProgramMessages;
    Driver.errors.first_addon_message = kPrematureEof;
    Driver.errors.last_addon_message = kLastProgramMessage;
    info->mem = nullptr;

    if (setjmp(Driver.returnPoint)) {
        jpeg_destroy_decompress(info);
        ErrorBeep();
        CloseFiles();
        return;
    }
    jpeg_create_decompress(info);
    ApplyMemoryLimit();

    Driver.source.file = Driver.jpegFile;
    Driver.source.manager.init_source = InitSource;
    Driver.source.manager.fill_input_buffer = FillInput;
    Driver.source.manager.skip_input_data = SkipInput;
    Driver.source.manager.resync_to_restart = jpeg_resync_to_restart;
    Driver.source.manager.term_source = TermSource;
    Driver.source.manager.next_input_byte = nullptr;
    Driver.source.manager.bytes_in_buffer = 0;
    info->src = &Driver.source.manager;
    Driver.progress.progress_monitor = ProgressMonitor;
    info->progress = &Driver.progress;

    Decompress(request);
    jpeg_destroy_decompress(info);
    CloseFiles();
}
