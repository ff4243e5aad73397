#include "print/printer_channel.h"

#include <cstring>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/printer.h"
#include "print/packbits.h"
#include "print/printer_models.h"
#include "core/image_records.h"

PrinterChannelRecord PrinterChannel;

namespace {

// The rows the jobs hand over are at most 600 bytes (8 inches at 600 dots per inch); the
// senders keep their packed rows on the stack, sized by the worst case of the packer.
constexpr int kLongestRow = 600;
constexpr int kLongestPacked = PackBitsBound(kLongestRow);

bool PrintingToFile() { return Settings.PrinterPort == kPrintToFile; }
uint8_t PortNumber() { return static_cast<uint8_t>(Settings.PrinterPort == 1 ? 1 : 0); }

bool Compressed() { return Settings.PrintCompression && CurrentModel().acceptsCompression; }

void PutCommand(const char* format, int count)
{
    char command[50];
    std::snprintf(command, sizeof command, format, count);
    PrinterPutString(command);
}

// The jobs never hand over a longer row; one that is longer is cut rather than packed
// past the end of the stack buffer.
int Clamped(int count) { return count < 0 ? 0 : (count > kLongestRow ? kLongestRow : count); }

// Bytes for the print file or the port, each XORed with `flip`, a run at a time: the print
// file takes them in one write; a port takes what it can at once (a file, or a command
// whose queue has room) and the rest byte by byte, each waiting for a busy printer as
// PrinterPutByte does. Either way the bytes, their order and every wait are those of
// sending them one at a time.
void PutRun(const uint8_t* bytes, size_t count)
{
    if (PrintingToFile()) {
        if (PrinterChannel.printFile) std::fwrite(bytes, 1, count, PrinterChannel.printFile);
        return;
    }
    const uint8_t port = PortNumber();
    for (size_t at = 0; at < count && !PrinterChannel.portGaveUp;) {
        const size_t taken = PrinterSendBlock(port, bytes + at, count - at);
        if (taken > 0) {
            at += taken;
        } else {
            PrinterPutByte(bytes[at]);
            ++at;
        }
    }
}

void PutBytes(const uint8_t* bytes, size_t count, uint8_t flip)
{
    if (flip == 0) {
        PutRun(bytes, count);
        return;
    }
    uint8_t flipped[256];
    for (size_t at = 0; at < count; at += sizeof flipped) {
        const size_t n = count - at < sizeof flipped ? count - at : sizeof flipped;
        for (size_t i = 0; i < n; ++i) flipped[i] = static_cast<uint8_t>(bytes[at + i] ^ flip);
        PutRun(flipped, n);
    }
}

}  // namespace

int PrinterReady()
{
    if (PrintingToFile()) return 1;
    const uint8_t status = PrinterStatus(PortNumber());
    if (status & (kPrinterTimeOut | kPrinterIoError | kPrinterPaperOut)) return 0;
    return (status & kPrinterSelected) ? 1 : 0;
}

void PrinterPutByte(uint8_t byte)
{
    if (PrintingToFile()) {
        // A print file that could not be created takes nothing.
        if (PrinterChannel.printFile) std::fputc(byte, PrinterChannel.printFile);
        return;
    }
    if (PrinterChannel.portGaveUp) return;
    // The printer takes a byte only when it is not busy. The wait is polled every 10 ms
    // and has a limit: a printer that never takes the byte is reset and the job dropped.
    const uint8_t port = PortNumber();
    const uint64_t started = ClockMs();
    while ((PrinterStatus(port) & kPrinterNotBusy) == 0) {
        if (ClockMs() - started >= kPrinterBusyLimitMs) {
            PrinterChannel.portGaveUp = true;
            PrinterInitialise(port);
            return;
        }
        Delay(10);
    }
    // A printer that took the byte in error (a command that stopped reading or never ran,
    // a file that cannot grow) loses the rest of the job: it ends like a printer that
    // stays busy, with the offline message instead of the done line.
    if (PrinterSendByte(port, byte) & kPrinterIoError) {
        PrinterChannel.portGaveUp = true;
        PrinterInitialise(port);
    }
}

bool PrinterJobFailed()
{
    if (PrintingToFile()) return false;
    if (PrinterChannel.portGaveUp) return true;
    return (PrinterStatus(PortNumber()) & kPrinterIoError) != 0;
}

void PrinterPutString(const char* text)
{
    PutBytes(reinterpret_cast<const uint8_t*>(text), std::strlen(text), 0x00);
}

void PrinterPutData(const uint8_t* data, int count)
{
    PrinterChannel.rasterBytesSent += static_cast<uint32_t>(count);
    if (count > 0) PutBytes(data, static_cast<size_t>(count), 0x00);
}

void PrinterPutRowData(const uint8_t* data, int count)
{
    const uint8_t flip = IsTwoColourKind(ImageHeader.kind) ? 0xFF : 0x00;
    PrinterChannel.rasterBytesSent += static_cast<uint32_t>(count);
    if (count > 0) PutBytes(data, static_cast<size_t>(count), flip);
}

void SendMonoRasterRow(const uint8_t* row, int count)
{
    count = Clamped(count);
    if (!Compressed()) {
        PutCommand("\x1b*b%dW", count);
        PrinterPutRowData(row, count);
        return;
    }
    uint8_t packed[kLongestPacked];
    const uint8_t flip = IsTwoColourKind(ImageHeader.kind) ? 0xFF : 0x00;
    const int length = PackRasterRow(row, count, packed, flip);
    PutCommand("\x1b*b%dW", length);
    PrinterPutData(packed, length);
}

void SendPlaneRasterRow(const uint8_t* plane, int count, bool lastPlane)
{
    count = Clamped(count);
    const char* command = lastPlane ? "\x1b*b%dW" : "\x1b*b%dV";
    if (!Compressed()) {
        PutCommand(command, count);
        PrinterPutData(plane, count);
        return;
    }
    uint8_t packed[kLongestPacked];
    const int length = PackRasterRow(plane, count, packed);
    PutCommand(command, length);
    PrinterPutData(packed, length);
}

int RowInRange(int current, int end)
{
    if (Settings.Rotation == 180) return current > end ? 1 : 0;
    return current < end ? 1 : 0;
}

void PrintFileName(const char* imageName, char* out, size_t size)
{
    // Only the last part of the name loses its extension: a directory may carry a "." too.
    const char* base = imageName;
    for (const char* p = imageName; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    const char* dot = std::strchr(base, '.');
    const size_t keep = dot ? static_cast<size_t>(dot - imageName) : std::strlen(imageName);
    std::snprintf(out, size, "%.*s.klp", static_cast<int>(keep), imageName);
}

bool OpenPrintFile(const char* imageName)
{
    PrinterChannel.portGaveUp = false;
    if (!PrintingToFile()) return true;
    ClosePrintFile();
    char name[128];
    PrintFileName(imageName, name, sizeof name);
    PrinterChannel.printFile = DosOpenFile(name, "wb");
    return PrinterChannel.printFile != nullptr;
}

void ClosePrintFile()
{
    if (!PrinterChannel.printFile) return;
    std::fclose(PrinterChannel.printFile);
    PrinterChannel.printFile = nullptr;
}
