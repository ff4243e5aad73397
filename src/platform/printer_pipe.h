// A print command fed through a pipe without ever blocking the program: the command runs
// in its own process group with the pipe as its standard input, the bytes wait in a small
// queue while it is slow to read, and the port reads as busy while that queue is full.
// A command that stops reading for good is ended by the printer's initialisation (which
// discards what it did not take, as a printer reset clears its buffer) rather than waited
// for.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct PrinterPipe {
    pid_t pid = -1;
    int fd = -1;                 // the pipe's write end, non-blocking
    uint8_t queue[4096];
    size_t queued = 0;
    bool broken = false;         // the command closed its input or a write failed
};

// Starts `command` through /bin/sh; false when it cannot be started.
bool PipeStart(PrinterPipe& pipe, const std::string& command);
bool PipeRunning(const PrinterPipe& pipe);

// Queues a byte, handing the queue to the command first when it is full. False when the
// byte did not fit because the command has not taken anything for up to `waitMs` (real
// time) or stopped reading.
bool PipePut(PrinterPipe& pipe, uint8_t byte, int waitMs);
// Queues as many of `count` bytes as fit without waiting, handing the queue to the command
// each time it fills, as PipePut does for each; the count taken (all of them once the
// command has stopped reading: they are lost).
size_t PipePutSome(PrinterPipe& pipe, const uint8_t* bytes, size_t count);
// True while the queue is full, after handing the command what it takes within `waitMs`.
bool PipeBusy(PrinterPipe& pipe, int waitMs);

// Ends the job: with `discard`, the bytes still queued are dropped and a command that does
// not end at once is stopped; otherwise the queue is handed over first. A command that
// takes nothing, or does not end, for `stallMs` is stopped. True when the command took
// every byte and exited with status 0.
bool PipeFinish(PrinterPipe& pipe, bool discard, int stallMs);
