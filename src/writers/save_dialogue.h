// The dialogue the five screen writers (GIF, BMP, 256-colour PCX, JPEG, PNG) share: it runs on
// the top strip of the screen (rows 0..10, saved before the first prompt and put back at
// the end), asks for the file name, checks the free space and an existing file, deletes
// the index companion (.KNX) of the name, opens the file and has the writer write it, and
// reports the outcome. With ArrayAutoSave the writer's preset name is used without a prompt.
//
// A save that fails after the file was opened (a write or the close failed, or the writer
// gave up) is told to the user and the incomplete file is removed: no file that looks
// saved is left behind.
#pragma once

#include <cstddef>

#include "core/palette.h"
#include "display/renderer.h"
#include "writers/byte_sink.h"

// Each writer's name buffer: 80 typed characters and an extension, or a preset array page
// name (a prefix of up to 80 characters, the page number and an extension).
constexpr size_t kSaveNameBytes = 96;

// What the dialogue hands to the writer's file step.
struct ScreenSaveJob {
    ScreenRect area;                         // DisplayArea when the save began
    const ScreenPalette* palette = nullptr;  // the working palette
    const void* strip = nullptr;             // the top strip as it was before the dialogue
    void* writerData = nullptr;              // the writer's own (ScreenSaveWriter.writerData)
};

struct ScreenSaveWriter {
    const char* prompt;                 // "GIF Filename: "
    const char* extension;              // ".GIF", appended to a name without "."
    const char* busyMessage;            // "Saving screen as GIF image..."
    const char* closeErrorMessage;      // "ERROR closing OutGIF (%u) errno=%u"; null: the
                                        // writer's step tells its own errors
    char* name;                         // the writer's name buffer, kSaveNameBytes
    bool asksQuality = false;           // JPEG: the quality prompt after the create test
    bool tellsOpenFailure = false;      // JPEG: "can't open %s" on the error output
    // Writes the file; 0 done, anything else: failed, already told to the user.
    int (*writeFile)(ByteSink& sink, const ScreenSaveJob& job) = nullptr;
    void* writerData = nullptr;
};

// Runs the dialogue for `writer` on the screen now shown. 1 when there was no memory to
// save the strip (the save did not start), otherwise 0 whatever happened later.
int RunScreenSave(const ScreenSaveWriter& writer);
// Whether the last dialogue saved its whole file: false after ESC at the name, a refused
// overwrite, a failed write or a save that could not start. An array page gets its index
// file only after a page was saved.
bool LastScreenSaveWritten();

// ---- Names ----

// Upper case, and `extension` appended when the name holds no "."; kept within `size`.
void CompleteSaveName(char* name, size_t size, const char* extension);
// The drive a name is on: its letter when the second character is ":" (A = 1, B = 2, ...),
// otherwise 0, the current drive.
int SaveNameDrive(const char* name);
// The index companion of a saved page: the name up to its first "." followed by ".KNX".
void IndexCompanionName(const char* name, char* companion, size_t size);

// ---- Pieces for the writers' own messages ----

// The strip bar: filled in UI black, outlined in `frameColour`.
void StripBar(int frameColour);
// A one-line message on the strip in UI red, then a wait for a key or click. While
// ArrayMode is set only the beep sounds, as with every error of an array.
void StripError(const char* format, ...) __attribute__((format(printf, 1, 2)));
