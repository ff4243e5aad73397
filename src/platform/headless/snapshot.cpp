#include "platform/headless/snapshot.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "platform/screen_image.h"
#include "platform/speaker.h"
#include "platform/video_state.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

// --- PNG ---------------------------------------------------------------------------

struct PngFailure {
    char message[200];
};

void PngError(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Everything this function touches across the setjmp is a plain pointer or number set
// before it, so libpng's long jump out of an error leaves nothing half-destroyed.
bool WritePng(std::FILE* file, const ScreenImage& image, PngFailure& failure)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, PngError, PngWarning);
    if (!png) {
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(failure.message, sizeof failure.message, "out of memory");
        return false;
    }

    const png_uint_32 width = static_cast<png_uint_32>(image.width);
    const png_uint_32 height = static_cast<png_uint_32>(image.height);
    const size_t rowBytes = static_cast<size_t>(image.width) * (image.indexed ? 1 : 3);
    const png_byte* pixels = image.pixels.data();
    png_color palette[256];
    int paletteCount = 0;
    if (image.indexed) {
        paletteCount = static_cast<int>(std::min<size_t>(image.palette.size(), 256));
        for (int i = 0; i < paletteCount; ++i)
            palette[i] = png_color{image.palette[i][0], image.palette[i][1], image.palette[i][2]};
    }

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Bit depth 8 for every indexed picture, two-colour ones too: a reader of the file
    // then finds one byte per pixel holding the pixel's index, whatever the mode.
    png_set_IHDR(png, info, width, height, 8,
                 image.indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.indexed) png_set_PLTE(png, info, palette, paletteCount);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, pixels + y * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// --- Files -------------------------------------------------------------------------

std::string SystemMessage(int code) { return std::strerror(code); }

// Joins pieces of text. (Chains of "literal" + std::string trip a false -Wrestrict
// warning of g++ 12 in optimised builds.)
template <typename... Parts>
std::string Join(const Parts&... parts)
{
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// Writes into a hidden temporary beside the target and renames it over the target, so a
// reader polling the folder never sees half a file.
template <typename Writer>
bool WriteAtomically(const std::filesystem::path& target, Writer&& write, std::string& error)
{
    std::filesystem::path temporary = target.parent_path() / Join(".", target.filename().string(), ".tmp");
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = Join("cannot create ", temporary.string(), ": ", SystemMessage(errno));
        return false;
    }
    std::string what;
    bool written = write(file, what);
    if (std::fflush(file) != 0 || std::ferror(file)) {
        written = false;
        if (what.empty()) what = SystemMessage(errno);
    }
    if (std::fclose(file) != 0 && written) {
        written = false;
        what = SystemMessage(errno);
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        what = SystemMessage(errno);
    }
    if (!written) {
        std::remove(temporary.c_str());
        error = Join("cannot write ", target.string(), what.empty() ? "" : ": ", what);
    }
    return written;
}

bool WriteText(const std::filesystem::path& target, const std::string& text, std::string& error)
{
    return WriteAtomically(
        target,
        [&](std::FILE* file, std::string&) {
            return std::fwrite(text.data(), 1, text.size(), file) == text.size();
        },
        error);
}

// --- JSON --------------------------------------------------------------------------

std::string ModeName(const VideoState& state)
{
    if (state.kind == ScreenKind::text) return "text";
    char name[16];
    std::snprintf(name, sizeof name, "0x%x", static_cast<unsigned>(state.mode));
    return name;
}

// "width" and "height" are those of NAME.png (text: 640 x 400 pixels, not 80 x 25 cells).
// "cursor" is the 0-based [column, row] of the cursor cell, as the BIOS keeps it, whether
// or not the cursor is shown. "attrs" holds, per screen row, the attribute byte of each of
// the 80 cells as two lower-case hex digits.
std::string SnapshotJson(const VideoState& state, const ScreenImage& image)
{
    static const char kHex[] = "0123456789abcdef";
    std::string json = "{\n";
    json += Join("  \"mode\": \"", ModeName(state), "\",\n");
    json += Join("  \"width\": ", std::to_string(image.width), ",\n");
    json += Join("  \"height\": ", std::to_string(image.height), ",\n");
    if (state.kind == ScreenKind::text) {
        json += Join("  \"cursor\": [", std::to_string(state.cursorColumn), ", ",
                     std::to_string(state.cursorRow), "],\n");
        json += "  \"attrs\": [\n";
        for (int row = 0; row < kRows; ++row) {
            json += "    \"";
            for (int column = 0; column < kColumns; ++column) {
                uint8_t attribute = state.textMemory[(static_cast<size_t>(row) * kColumns + column) * 2 + 1];
                json += kHex[attribute >> 4];
                json += kHex[attribute & 0x0F];
            }
            json += row + 1 < kRows ? "\",\n" : "\"\n";
        }
        json += "  ],\n";
    } else {
        json += "  \"palette\": [";
        for (int i = 0; i < 256; ++i) {
            const uint8_t* entry = state.dac.data() + i * 3;
            json += (i % 8 == 0) ? "\n    " : " ";
            json += Join("[", std::to_string(entry[0]), ", ", std::to_string(entry[1]), ", ",
                         std::to_string(entry[2]), "]");
            if (i != 255) json += ",";
        }
        json += "\n  ],\n";
    }
    json += Join("  \"beeps\": ", std::to_string(BeepCount()), ",\n");
    json += Join("  \"clock_ms\": ", std::to_string(ClockMs()), "\n");
    json += "}\n";
    return json;
}

}  // namespace

bool WriteSnapshot(const std::string& folder, const std::string& name, std::string& error)
{
    namespace fs = std::filesystem;
    error.clear();
    if (name.empty()) {
        error = "empty snapshot name";
        return false;
    }
    fs::path directory = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code code;
    fs::create_directories(directory, code);
    if (code || !fs::is_directory(directory, code)) {
        error = Join("cannot use folder ", directory.string(), code ? ": " : "", code ? code.message() : "");
        return false;
    }

    const VideoState& state = CurrentVideoState();
    // What the screen shows, cursor included.
    ScreenImage image = CaptureScreen(true);

    bool pngWritten = WriteAtomically(
        directory / (name + ".png"),
        [&](std::FILE* file, std::string& what) {
            PngFailure failure{};
            if (WritePng(file, image, failure)) return true;
            what = failure.message;
            return false;
        },
        error);
    if (!pngWritten) return false;

    if (state.kind == ScreenKind::text) {
        std::string text;
        for (const std::string& line : TextScreenLines()) text += line + "\n";
        if (!WriteText(directory / (name + ".txt"), text, error)) return false;
    } else {
        // A graphics snapshot has no text; drop one an earlier snapshot of this name left.
        fs::remove(directory / (name + ".txt"), code);
    }
    return WriteText(directory / (name + ".json"), SnapshotJson(state, image), error);
}
