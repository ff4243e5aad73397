// The printer BIOS (INT 17h) for LPT1 (port 0) and LPT2 (port 1). Each port is bound by
// KALEIDON_LPT1 / KALEIDON_LPT2 to a host file (bytes appended), "|command" (a process
// started for each job, bytes piped to it), "offline" or "paperout"; unset means no
// printer is attached. Status bits (AH): 80h not busy, 40h acknowledge, 20h out of
// paper, 10h selected, 08h I/O error, 01h time-out.
#pragma once

#include <cstddef>
#include <cstdint>

// The status bits (AH) of the calls below.
constexpr uint8_t kPrinterNotBusy = 0x80;
constexpr uint8_t kPrinterAcknowledge = 0x40;
constexpr uint8_t kPrinterPaperOut = 0x20;
constexpr uint8_t kPrinterSelected = 0x10;
constexpr uint8_t kPrinterIoError = 0x08;
constexpr uint8_t kPrinterTimeOut = 0x01;

uint8_t PrinterSendByte(uint8_t port, uint8_t value);   // AH=00h → status
uint8_t PrinterInitialise(uint8_t port);                // AH=01h → status; ends a piped job
uint8_t PrinterStatus(uint8_t port);                    // AH=02h → status

// Hands over as many of `count` bytes as the port takes at once, as PrinterSendByte would
// one by one while the printer stays not busy: all of them for a file; as many as a
// command's queue has room for (all, when it has stopped reading: they are lost); one
// when the job cannot be started (that byte is dropped, as PrinterSendByte drops it); none
// for a port bound to neither, or a command whose queue stays full. The caller sends the
// rest by waiting on the status and PrinterSendByte.
size_t PrinterSendBlock(uint8_t port, const uint8_t* bytes, size_t count);

// For the platform: bind the ports from the configuration, and close them at the end.
void PrinterReset(const char* lpt1, const char* lpt2);
void PrinterCloseAll();
