// The extended-memory line store (XmemStore): every image that is shown, saved or printed
// lives here, while it is worked on, as rows of bytes in blocks of the XMS driver.
//
// A store is addressed as rows of a fixed row length L that the caller passes with every
// call. Each row takes even(L) bytes (odd lengths are rounded up, because the driver moves
// only even byte counts) and row r starts at byte r x even(L). Every transfer length is
// rounded up the same way, so a transfer of an odd count touches one byte more than asked,
// in the store and in the caller's buffer: buffers used with the store need room for it.
//
// Handles are the driver's, kept in one variable per role; -1 means no block. The
// operations that can free a block on failure take the handle variable itself, so that it
// reads -1 afterwards and can never be freed twice.
#pragma once

#include "core/image_records.h"

#include <cstdint>

constexpr int16_t kNoBlock = -1;

// The handle variables, one per role.
extern int16_t ImageHandle;        // the image store: every reader, colour reduction
extern int16_t IndexPageHandle;    // an index page kept across views
extern int16_t ScratchHandle;      // a rectangle cut out of the image store (GIF reader)
extern int16_t TrueColourHandle;   // three bytes per pixel, before colour reduction
extern int16_t ProbeHandle;        // the trial blocks of XmemProbe

// Bytes of extended memory that can be allocated in one block, as XmemProbe measured it.
extern uint32_t XmemAvailable;
// The byte with which XmemClear fills rows (the GIF reader sets the screen background).
extern uint8_t BackgroundIndex;

// Destination addresses for XmemGetLines, one per destination row: the users fill them
// with the addresses of screen rows so that rows go straight from the store to the screen.
constexpr int kRowAddressCount = 1280;
extern uint8_t* RowAddressTable[kRowAddressCount];

// What the store knows of its driver and its own use; read by the tests and the
// information screen, written only here.
struct XmemStoreRecord {
    bool driverChecked = false;    // the multiplex interrupt has been asked once
    bool driverUsable = false;     // an XMS driver of version 2.00 or later answered
    uint8_t lastError = 0;         // the driver's code of the last failed call (0 none)
    uint32_t operations = 0;       // store operations called (one XmemGetLines counts once)
    uint32_t moves = 0;            // driver moves issued
};
extern XmemStoreRecord XmemStore;

// even(n): n rounded up to the next even number.
constexpr int32_t XmemEven(int32_t n) { return (n + 1) / 2 * 2; }

// Allocates a block for `sizeBytes` bytes: sizeBytes / 1024 + 1 kilobytes (one more than
// needed even for a multiple of 1024). Returns 1 and stores the handle, or returns -1 and
// stores -1 when there is no usable driver, the size needs more than 65535 KB, or the
// driver refuses.
int XmemOpen(int32_t sizeBytes, int16_t* handle);

// Releases the block and sets the variable to -1; nothing for -1.
void XmemFree(int16_t& handle);

// Writes even(L) bytes from `buffer` to row `row`. On a failed move: "ERROR putting line
// into buffer", the block is freed (handle becomes -1) and ImageStatus becomes 2.
void XmemPutLine(const uint8_t* buffer, int row, int rowLength, int16_t& handle);

// Writes even(count) bytes to byte (row + rowOffset) x even(L) + byteOffset: places a
// narrower picture inside a wider store. Failure as XmemPutLine ("... lineo ...").
void XmemPutLineAt(const uint8_t* buffer, int row, int rowLength, int count, int32_t byteOffset,
                   int rowOffset, int16_t& handle);

// Reads min(even(count), even(L)) bytes from byte row x even(L) + byteOffset. A failed
// read is fatal: message, the block is freed and the program ends through its closing
// screen.
void XmemGetLine(uint8_t* buffer, int row, int rowLength, int count, int32_t byteOffset, int16_t& handle);

// Reads even(count) bytes, not limited to the row, from byte (row + rowOffset) x even(L)
// + byteOffset. Fatal on failure.
void XmemGetLineAt(uint8_t* buffer, int row, int rowLength, int count, int32_t byteOffset, int rowOffset,
                   int16_t& handle);

// For k = 0 .. rows - 1 reads min(even(count), even(L)) bytes from byte
// (firstRow + k) x even(L) + byteOffset to RowAddressTable[k]. Fatal on failure; rows
// beyond the table are refused the same way.
void XmemGetLines(int firstRow, int rowLength, int count, int32_t byteOffset, int rows, int16_t& handle);

// Fills rows 0 .. rows - 1 (each even(L) bytes) with BackgroundIndex. Fatal on failure.
void XmemClear(int rowLength, int rows, int16_t& handle);

// Cuts the partLength-wide, rows-high rectangle at (byteOffset, firstRow) out of a store
// of row length sourceLength into a store of its own (row k at k x even(partLength)).
// Fatal on failure; both blocks are freed.
void XmemExtract(int sourceLength, int partLength, int32_t byteOffset, int firstRow, int rows,
                 int16_t& source, int16_t& destination);

// The reverse of XmemExtract: row k of the part store goes to byte
// (firstRow + k) x even(destinationLength) + byteOffset of the destination.
void XmemInsert(int destinationLength, int partLength, int32_t byteOffset, int firstRow, int rows,
                int16_t& source, int16_t& destination);

// Measures XmemAvailable by trial allocation, coarse to fine. Style 0: interactive
// start-up (progress on the top text row, warning when below 65535 bytes); style 1: the
// information screen (the figures at column, row only); style 2: silent.
void XmemProbe(int style, int column, int row);

// The store the picture goes into: IndexPageHandle with useAlternateStore, else ImageHandle.
int16_t& FrameStore(const ViewRequest& request);
