// The printer channel: every byte a print job makes goes either straight to LPT1 or LPT2
// through the printer BIOS, or into the print file beside the picture (Settings.
// PrinterPort 99), for copying to a printer later. Besides the byte, string and data
// senders it wraps rows of dots in the PCL raster transfer command, packed with
// compression mode 2 when Settings.PrintCompression asks for it, and counts the raster
// bytes sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int16_t kPrintToFile = 99;    // Settings.PrinterPort: the print file

struct PrinterChannelRecord {
    // Raster data bytes written since the viewer last set it to 0: packed bytes with their
    // pad byte when compressed, never the commands.
    uint32_t rasterBytesSent = 0;
    // The print file, open from the start of a job to its end while printing to a file.
    std::FILE* printFile = nullptr;
    // The port stayed busy past the limit, or took a byte in error: the rest of the job is
    // dropped, and the job's abort test ends it with the offline message. Cleared when the
    // next job starts.
    bool portGaveUp = false;
};
extern PrinterChannelRecord PrinterChannel;

// 1 when printing to a file, or when the port's printer is selected and reports neither
// time-out, I/O error nor paper out; 0 otherwise.
int PrinterReady();

// How long a byte waits for a busy printer (the program's clock) before the job gives up.
constexpr uint32_t kPrinterBusyLimitMs = 20000;

// One byte: into the print file, or to the port once its printer is no longer busy. A
// printer busy for kPrinterBusyLimitMs, or one that answers a byte with an I/O error, is
// reset and the job gives up (portGaveUp).
void PrinterPutByte(uint8_t byte);
// After a job sent to a port: true when its bytes did not all reach the printer. The port
// gave up on a busy printer, or answered with an I/O error during the job or at its end (a
// printer command that stopped reading or never ran).
bool PrinterJobFailed();
// The bytes of a command string (not its terminating zero); not counted as raster data.
void PrinterPutString(const char* text);
// `count` raster data bytes, counted in rasterBytesSent.
void PrinterPutData(const uint8_t* data, int count);
// The same, each byte inverted for the two-colour kinds (whose stored 1 bits are white).
void PrinterPutRowData(const uint8_t* data, int count);

// One single-plane raster row of `count` bytes: ESC "*b<n>W" and the data, packed when
// compression is on and the model takes it; two-colour pictures print their 0 bits.
void SendMonoRasterRow(const uint8_t* row, int count);
// One plane of a multi-plane row: ESC "*b<n>V", or ESC "*b<n>W" for the last plane of the
// row. Never inverted.
void SendPlaneRasterRow(const uint8_t* plane, int count, bool lastPlane);

// Dot i of a packed row is bit 7 - i mod 8 of byte i / 8: dot 0 is the leftmost.
inline void SetRasterBit(uint8_t* row, int dot, bool on)
{
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (dot & 7));
    if (on) row[dot >> 3] = static_cast<uint8_t>(row[dot >> 3] | mask);
    else row[dot >> 3] = static_cast<uint8_t>(row[dot >> 3] & ~mask);
}

// The test of the print loops: current < end, or current > end when Settings.Rotation is
// 180 (that walk runs from the last source row down).
int RowInRange(int current, int end);

// ---- The print file ----

// The print file of the picture `imageName`: its name up to the first "." of its last
// part, followed by ".klp" (a directory part is kept, so the file lies beside the picture).
void PrintFileName(const char* imageName, char* out, size_t size);
// Starts a job's output. When printing to a file, creates (or empties) the print file of
// `imageName`; false, with nothing open, when it cannot be created. True at once when
// printing to a port.
bool OpenPrintFile(const char* imageName);
// Closes the print file if one is open.
void ClosePrintFile();
