// The JPEG writer: the screen as a baseline JFIF file, compressed by libjpeg from RGB rows
// built with the working palette. The program's side of the library is a destination that
// writes to the dialogue's sink, the error exit and the message hooks.
//
// The library leaves a failed compression with a long jump from its error exit back to
// WriteJpegFile. The frames such a jump crosses (the library's and the hooks below) hold
// no object with a destructor; all state is in one record on the heap, reached through the
// library's client_data.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

#include "core/jpeg_memory.h"
#include "platform/dos.h"
#include "ui/text_ui.h"
#include "writers/save_dialogue.h"
#include "writers/screen_files.h"
#include "writers/screen_pixels.h"
#include "writers/screen_writers.h"

char JpegFileName[kSaveNameBytes];
int16_t JpegQuality = 75;

namespace {

// The program's own message, raised through the library so that it is shown and handled
// like the library's.
enum ProgramMessage : int {
    kOutputWriteError = 1000,
    kLastProgramMessage = kOutputWriteError,
};
const char* const kProgramMessages[] = {
    "Output file write error",
};

constexpr int kMessageWidth = 37;      // what the error window shows of a message
constexpr size_t kOutputBlock = 4096;

// The palette's colours as the compressor is given them: each 6-bit component times 4, as
// red, green, blue and a byte the compressor passes over, so that a pixel is one aligned
// copy of four bytes.
struct RowColours {
    uint32_t rgbx[256];
};

struct CompressRecord {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    jpeg_destination_mgr destination;
    std::jmp_buf returnPoint;
    ByteSink* sink;
    JOCTET buffer[kOutputBlock];
    ScreenPixelSource pixels;
    RowColours colours;
    uint32_t row[kRowBufferBytes];          // red, green, blue and a byte passed over, per pixel
};

CompressRecord& RecordOf(j_common_ptr info) { return *static_cast<CompressRecord*>(info->client_data); }

// ---- Messages ----

void ShowMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    text[kMessageWidth] = '\0';
    ShowErrorBox(24, 10, text);
}

[[noreturn]] void ErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    if (!std::strstr(text, "File ABORT")) ShowMessage(info);
    std::longjmp(RecordOf(info).returnPoint, 1);
}

// Trace messages are never shown; of the warnings only the first is.
void EmitMessage(j_common_ptr info, int level)
{
    if (level >= 0) return;
    if (info->err->num_warnings++ == 0) info->err->output_message(info);
}

// ---- The destination: the dialogue's sink, in blocks ----

void InitDestination(j_compress_ptr info)
{
    CompressRecord& record = RecordOf(reinterpret_cast<j_common_ptr>(info));
    record.destination.next_output_byte = record.buffer;
    record.destination.free_in_buffer = kOutputBlock;
}

boolean EmptyOutput(j_compress_ptr info)
{
    CompressRecord& record = RecordOf(reinterpret_cast<j_common_ptr>(info));
    if (!SinkWrite(*record.sink, record.buffer, kOutputBlock)) ERREXIT(info, kOutputWriteError);
    record.destination.next_output_byte = record.buffer;
    record.destination.free_in_buffer = kOutputBlock;
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    CompressRecord& record = RecordOf(reinterpret_cast<j_common_ptr>(info));
    size_t count = kOutputBlock - record.destination.free_in_buffer;
    if (!SinkWrite(*record.sink, record.buffer, count) || !SinkFlush(*record.sink)) ERREXIT(info, kOutputWriteError);
}

void ApplyMemoryLimit(jpeg_compress_struct& info)
{
    if (long limit = JpegMemoryLimit()) info.mem->max_memory_to_use = limit;
}

RowColours ColoursOf(const ScreenPalette& palette)
{
    RowColours colours{};
    for (int entry = 0; entry < 256; ++entry) {
        const uint8_t bytes[4] = {static_cast<uint8_t>(palette.rgb[entry][0] * 4),
                                  static_cast<uint8_t>(palette.rgb[entry][1] * 4),
                                  static_cast<uint8_t>(palette.rgb[entry][2] * 4), 0};
        std::memcpy(&colours.rgbx[entry], bytes, 4);
    }
    return colours;
}

// One image row as red, green and blue (and a fourth byte), from the screen a span at a time.
void BuildRow(CompressRecord& record, int width)
{
    uint32_t* out = record.row;
    for (int x = 0; x < width;) {
        const uint8_t* pixels = nullptr;
        int count = NextScreenPixelSpan(record.pixels, &pixels);
        if (count <= 0) break;
        if (count > width - x) count = width - x;
        for (int i = 0; i < count; ++i) out[i] = record.colours.rgbx[pixels[i]];
        out += count;
        x += count;
    }
}

int WriteForDialogue(ByteSink& sink, const ScreenSaveJob& job)
{
    return WriteJpegFile(sink, job.area, *job.palette, JpegQuality);
}

}  // namespace

int WriteJpegFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette, int quality)
{
    if (!SavableArea(area)) return 1;
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    std::unique_ptr<CompressRecord> held(new (std::nothrow) CompressRecord);
    if (!held) return 1;
    CompressRecord& record = *held;
    record.sink = &sink;
    StartScreenPixels(record.pixels, area);
    record.colours = ColoursOf(palette);

    jpeg_compress_struct& info = record.info;
    info.err = jpeg_std_error(&record.errors);
    record.errors.error_exit = ErrorExit;
    record.errors.emit_message = EmitMessage;
    record.errors.output_message = ShowMessage;
    record.errors.trace_level = 0;
    record.errors.addon_message_table = kProgramMessages;
    record.errors.first_addon_message = kOutputWriteError;
    record.errors.last_addon_message = kLastProgramMessage;
    info.client_data = &record;
    info.mem = nullptr;

    if (setjmp(record.returnPoint)) {
        jpeg_destroy_compress(&info);
        return 1;
    }
    jpeg_create_compress(&info);
    info.client_data = &record;
    ApplyMemoryLimit(info);

    record.destination.init_destination = InitDestination;
    record.destination.empty_output_buffer = EmptyOutput;
    record.destination.term_destination = TermDestination;
    info.dest = &record.destination;

    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBX;   // libjpeg-turbo's; the same file as from RGB
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);   // baseline tables not forced

    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(record.row)};
    while (info.next_scanline < info.image_height) {
        BuildRow(record, width);
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return 0;
}

int SaveScreenJpeg()
{
    ScreenSaveWriter writer{"JPG Filename: ", ".JPG", "Saving screen as JPG image...", nullptr, JpegFileName};
    writer.asksQuality = true;
    writer.tellsOpenFailure = true;
    writer.writeFile = WriteForDialogue;
    return RunScreenSave(writer);
}
