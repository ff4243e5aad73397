#include "platform/printer.h"

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/printer_pipe.h"
#include "platform/trace.h"

namespace {

// Every status but that of a command that is slow to take its bytes keeps "not busy" set.
constexpr uint8_t kReady = kPrinterNotBusy | kPrinterSelected;
constexpr uint8_t kBusy = kPrinterSelected;
constexpr uint8_t kNothingAttached = kPrinterNotBusy | kPrinterTimeOut;            // nothing answers the strobe
constexpr uint8_t kOffline = kPrinterNotBusy | kPrinterIoError;                    // switched off line
constexpr uint8_t kOutOfPaper = kPrinterNotBusy | kPrinterSelected | kPrinterPaperOut | kPrinterIoError;

// A piped printer has no end-of-job signal from the program (it only sends bytes), so
// a pause this long between bytes ends the job and the next byte starts a new one.
constexpr uint64_t kJobIdleMs = 5000;

// A status read of a busy command waits this long (real time) for the pipe to take bytes,
// so that a program polling the busy bit does not spin.
constexpr int kBusyPollMs = 10;
// The byte call waits as long for a busy command before it reports a time-out, as the
// BIOS does; and a job's end waits this long for a command that takes nothing, or does
// not exit, before stopping it.
constexpr int kByteWaitMs = 10;
constexpr int kStallMs = 20000;

enum class PortKind { none, offline, paperOut, file, command };

struct Port {
    PortKind kind = PortKind::none;
    std::string target;            // host path or shell command
    std::FILE* output = nullptr;   // a file's job: open while it runs
    PrinterPipe pipe;              // a command's job
    bool failed = false;           // a write of the current (or last) job failed
    uint64_t lastByteMs = 0;
};

Port ports[2];

bool JobRunning(const Port& port)
{
    return port.kind == PortKind::command ? PipeRunning(port.pipe) : port.output != nullptr;
}

// Ends the current job: flushes a file, or hands a command the rest of its bytes (with
// `discard`, drops them) and waits for it. A failure of either shows as an I/O error until
// the next job starts.
void EndJob(Port& port, bool discard)
{
    if (!JobRunning(port)) return;
    if (port.kind == PortKind::command) {
        if (!PipeFinish(port.pipe, discard, kStallMs)) port.failed = true;
    } else {
        if (std::fclose(port.output) != 0) port.failed = true;
        port.output = nullptr;
    }
}

bool StartJob(Port& port, int number)
{
    port.failed = false;
    if (port.kind == PortKind::command) {
        // A command that exits early must turn into an I/O error, not end the program.
        if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) return false;
        if (!PipeStart(port.pipe, port.target)) return false;
    } else {
        // "e": a command started for the other port must not inherit this file.
        port.output = std::fopen(port.target.c_str(), "abe");
        if (!port.output) return false;
    }
    TraceLine("printer LPT%d job", number + 1);
    return true;
}

uint8_t StatusOf(const Port& port)
{
    if (port.kind == PortKind::command && port.pipe.broken) return kReady | kPrinterIoError;
    switch (port.kind) {
    case PortKind::none: return kNothingAttached;
    case PortKind::offline: return kOffline;
    case PortKind::paperOut: return kOutOfPaper;
    case PortKind::file:
    case PortKind::command: return port.failed ? uint8_t(kReady | kPrinterIoError) : kReady;
    }
    return kNothingAttached;
}

void Bind(Port& port, const char* setting)
{
    port = Port{};
    std::string text = setting ? setting : "";
    if (text.empty()) {
        port.kind = PortKind::none;
    } else if (text == "offline") {
        port.kind = PortKind::offline;
    } else if (text == "paperout") {
        port.kind = PortKind::paperOut;
    } else if (text[0] == '|') {
        port.kind = PortKind::command;
        port.target = text.substr(1);
    } else {
        port.kind = PortKind::file;
        port.target = text;
    }
}

}  // namespace

uint8_t PrinterSendByte(uint8_t portNumber, uint8_t value)
{
    if (portNumber > 1) return kNothingAttached;
    Port& port = ports[portNumber];
    if (port.kind == PortKind::none) return kNothingAttached;
    if (port.kind != PortKind::file && port.kind != PortKind::command) return StatusOf(port);

    uint64_t now = ClockMs();
    if (JobRunning(port) && now - port.lastByteMs > kJobIdleMs) EndJob(port, false);
    port.lastByteMs = now;
    if (!JobRunning(port) && !StartJob(port, portNumber)) {
        port.failed = true;
        return StatusOf(port);
    }
    if (port.kind == PortKind::command) {
        // A command that has not taken anything for a while: the byte is not sent.
        if (!PipePut(port.pipe, value, kByteWaitMs)) return kBusy | kPrinterTimeOut;
    } else if (std::fputc(value, port.output) == EOF) {
        port.failed = true;
    }
    return StatusOf(port);
}

size_t PrinterSendBlock(uint8_t portNumber, const uint8_t* bytes, size_t count)
{
    if (portNumber > 1 || count == 0) return 0;
    Port& port = ports[portNumber];
    if (port.kind != PortKind::file && port.kind != PortKind::command) return 0;

    // The job's start and end as for the first byte; the clock does not move while the
    // rest are handed over.
    uint64_t now = ClockMs();
    if (JobRunning(port) && now - port.lastByteMs > kJobIdleMs) EndJob(port, false);
    port.lastByteMs = now;
    if (!JobRunning(port) && !StartJob(port, portNumber)) {
        port.failed = true;
        return 1;
    }
    if (port.kind == PortKind::command) return PipePutSome(port.pipe, bytes, count);
    if (std::fwrite(bytes, 1, count, port.output) != count) port.failed = true;
    return count;
}

uint8_t PrinterInitialise(uint8_t portNumber)
{
    if (portNumber > 1) return kNothingAttached;
    // As a printer reset clears the printer's buffer, bytes a busy command has not taken
    // are dropped.
    Port& port = ports[portNumber];
    EndJob(port, port.kind == PortKind::command && PipeBusy(port.pipe, 0));
    return StatusOf(port);
}

uint8_t PrinterStatus(uint8_t portNumber)
{
    if (portNumber > 1) return kNothingAttached;
    Port& port = ports[portNumber];
    if (port.kind == PortKind::command && PipeRunning(port.pipe) && PipeBusy(port.pipe, kBusyPollMs))
        return kBusy;
    return StatusOf(port);
}

void PrinterReset(const char* lpt1, const char* lpt2)
{
    PrinterCloseAll();
    Bind(ports[0], lpt1);
    Bind(ports[1], lpt2);
}

void PrinterCloseAll()
{
    for (Port& port : ports) EndJob(port, false);
}
