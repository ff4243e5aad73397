// The frame every image reader follows, and the records the readers leave for the viewers,
// the renderer, the writers, the printers and the walk over the marked files.
//
// A reader opens its file, reads and checks the header, shows the header facts in the
// FILE CHARACTERISTICS panel, records the ImageSummary entry, lets the display mode be
// chosen, opens the line store, decodes line by line into it under the progress box and the
// abort test, and hands the stored picture to a viewer.
#pragma once

#include <cstdint>

#include "core/image_records.h"
#include "ui/panel.h"
#include "ui/progress_box.h"
#include "readers/byte_reader.h"
#include "readers/row_reduction.h"

// ---- Shared parts of the frame ----

// True when a failure is shown in a box rather than only beeped: a single view.
bool SingleView(const ViewRequest& request);
// Shows `message` with ShowErrorBox at (column, row) in a single view, else only beeps.
void ReportFailure(const ViewRequest& request, int column, int row, const char* message);
// "ERROR allocating buffer for image": a box only in a single view outside arrays and
// index pages, else a beep.
void ReportAllocationFailure(const ViewRequest& request);
// "ERROR Max image width of 1280 bytes" (only a beep in array mode).
void ReportWidthLimit(const ViewRequest& request);
// "ERROR: Not able to open file %s" at the text cursor, no box.
void ReportOpenFailure(const ViewRequest& request);

// Whether this request shows the panel at all (single view, not from the command line).
bool PanelWanted(const ViewRequest& request);


// ---- The frame steps, in their order ----

struct ReaderContext;
//
// Readers that follow the frame plainly describe themselves with a ReaderFormat and call
// ReadWithFrame; readers that depart from it (GIF: several images, its own store
// geometry) call the steps one by one.

// Step 1: the abort test once, its answer thrown away; ImageStatus 0.
void FrameStart();
// Step 7 and 8: the automatic mode choice and, for a single view in text mode, the mode
// menu. False when the picture is not to be shown (message given, or ImageStatus 4).
// With `unchainedToo` a second search asks for unchained 256-colour modes when no
// packed-pixel mode fits.
bool FrameChooseMode(const ViewRequest& request, int width, int height, bool unchainedToo = false);
// Step 9: opens the store for rows x even(lineBytes) bytes (sizes checked in 64 bits);
// with useAlternateStore ImageHandle is set to no block. False after
// ReportAllocationFailure.
bool FrameOpenStore(const ViewRequest& request, int rows, int lineBytes);
// Step 10.7 after a line is decoded: the abort test (ImageStatus 4), the progress step and
// the store write. False when decoding must stop (abort or store failure).
bool FramePutLine(const ViewRequest& request, const uint8_t* line, int row, int lineBytes);
// FramePutLine for a line of a reader that may show its picture reduced: with
// context.reduction 0 exactly FramePutLine; otherwise the abort test and the progress step
// for this source line, which goes to context.reducer (palette lines are sampled, packed
// bits take the majority), and the reduced lines it finishes go to the store. `row` is the
// line's row in the picture as the file has it.
bool FramePutSourceLine(ReaderContext& context, const uint8_t* line, int row, int lineBytes);
// The last reduced line still being gathered goes to the store.
void FrameFinishLines(ReaderContext& context);
// FramePutSourceLine for the same line at every row from `row` to the picture's last (a
// file whose data ended gives the same line to the end). Shown reduced, one block of such
// rows is gathered and its finished row stored for every block after it, so that a small
// file claiming tens of thousands of rows it does not hold is not gathered row by row;
// what is stored is the same. Ends the lines as FrameFinishLines does.
bool FramePutRepeatedLines(ReaderContext& context, const uint8_t* line, int row, int lineBytes);
// Sets up the reduction of a picture too large for the store (ImageHeader.kind tells
// packed bits from palette pixels): context.reduction and the reducer. False when even a
// reduction cannot make it fit (wider than kMaxSourcePixels).
bool FrameStartReduction(ReaderContext& context);
// Exact spans of a store row. The store moves even byte counts only; these move exactly
// `count` bytes at byte `x` of `row` (row length `rowLength`): an odd span travels with one
// neighbouring byte of the same row, which is written back unchanged, so no pixel beside
// the span changes and no transfer leaves the row. `count` is cut to the row and to
// kMaxLineBytes.
void StoreReadSpan(uint8_t* out, int16_t& store, int rowLength, int row, int x, int count);
void StoreWriteSpan(const uint8_t* pixels, int16_t& store, int rowLength, int row, int x, int count);
// Step 12: the colour viewer when ImageHeader.colourView is 1, else the two-colour viewer;
// nothing for a store-only request.
void FrameShow(const ViewRequest& request);
// Step 13: the image store released.
void FrameRelease();

// What a plain reader tells the frame: its messages, its header, its checks, its palette
// and how to decode one line.
struct ReaderContext {
    const ViewRequest& request;
    ByteReader file;
    uint16_t width = 0;          // pixels per line
    uint16_t height = 0;         // lines
    uint16_t lineBytes = 0;      // bytes per stored line
    uint16_t colourCode = 0;     // for the ImageSummary entry
    bool bottomUp = false;       // the file stores the bottom line first
    uint32_t limitBytes = 0;     // the line length checked against 1280 (0: lineBytes)
    uint32_t fileWidth = 0;      // the width as the file gives it, where 16 bits may not hold it
    uint16_t storeLineBytes = 0; // the row length the store is sized for (0: lineBytes)
    bool showPanel = true;       // false: no panel for this read (a second stage)
    bool chooseMode = true;      // false: the mode was chosen before (a second stage)
    bool reducible = true;       // false: a picture too large keeps the width message
    void* format = nullptr;      // the format's own state
    // A picture too large for the store is shown reduced by this factor (0: it fits and
    // its lines go to the store as they are); `reducer` gathers its lines.
    int reduction = 0;
    RowReducer reducer;
    // The line buffer: a line of up to 1280 bytes as stored, or of a picture shown reduced,
    // up to kMaxSourcePixels, with slack for even-length transfers.
    uint8_t line[kMaxSourcePixels + 4] = {};

    explicit ReaderContext(const ViewRequest& forRequest) : request(forRequest) {}
};

// The store row of the i-th line in file order (bottom-up files count down from the last).
inline int StoreRow(const ReaderContext& context, int i) { return context.bottomUp ? context.height - 1 - i : i; }

struct ReaderFormat {
    // The open failure; nullptr: "ERROR: Not able to open file %s" at the cursor.
    void (*openFailed)(ReaderContext& context) = nullptr;
    // Step 3: reads the header into the context; false: the file is invalid and
    // `invalidMessage` is reported at column 24, row 10.
    bool (*readHeader)(ReaderContext& context) = nullptr;
    const char* invalidMessage = "";
    // Step 4: the panel's bottom row and its facts (written with PanelFact).
    int panelBottomRow = 11;
    void (*panelFacts)(ReaderContext& context) = nullptr;
    // Step 6: the format's own limits, each with its message; false: refused.
    bool (*checkLimits)(ReaderContext& context) = nullptr;
    // Step 10.4: fills ImageHeader.palette (or sets the palette the format needs).
    void (*readPalette)(ReaderContext& context) = nullptr;
    // Step 10.7: decodes the next line in file order into `line`; false: the data are bad
    // (ImageStatus 2, decoding stops).
    bool (*decodeLine)(ReaderContext& context, uint8_t* line) = nullptr;
    // Instead of the line loop: decodes the whole picture (several passes, planes that
    // make one line together). Called after the progress box is drawn, also when the
    // picture is already stored (the reader decides what that still needs, such as the
    // palette a colour reduction builds); it writes the rows with FramePutLine and sets
    // ImageStatus.
    void (*decodeImage)(ReaderContext& context) = nullptr;
    // Step 7 also searches unchained 256-colour modes when no packed-pixel mode fits.
    bool unchainedModes = false;
};

// Runs the whole frame for `format`. ImageHeader.kind is already set by the dispatcher.
void ReadWithFrame(const ViewRequest& request, const ReaderFormat& format, void* formatState = nullptr);
