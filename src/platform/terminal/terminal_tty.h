// The terminal device under the terminal front end: raw mode, the alternate screen and the
// mouse reports on, and everything put back as it was however the process ends (a normal
// end, an error, SIGINT, SIGTERM, SIGHUP, a fatal signal) and while it is stopped (Ctrl-Z).
#pragma once

#include <cstddef>
#include <string>

// Saves the settings of standard input and output, puts them in raw mode (signal keys kept,
// so Ctrl-C ends and Ctrl-Z stops the program), makes both non-blocking and installs the
// handlers that restore them. False with a reason when standard input is not a terminal.
bool TtyOpen(std::string& error);

// What is written on entering the program's screen (after raw mode is set, and again after
// a stop) and on leaving it (before the settings are put back). Set before TtyEnter.
void TtySetSequences(const std::string& enter, const std::string& leave);
// Writes the entering sequence (once TtyOpen succeeded).
void TtyEnter();

// Puts the terminal back as TtyOpen found it. Safe to call twice and from a signal handler.
void TtyRestore();

// Set by the handlers: the terminal changed size (SIGWINCH) or came back from a stop
// (SIGCONT); the front end reads and clears them.
bool TtyTakeResized();
bool TtyTakeResumed();

// The terminal's size in cells and, when the terminal reports it, in pixels (0 if not).
struct TtySize {
    int columns = 80, rows = 25;
    int pixelWidth = 0, pixelHeight = 0;
};
TtySize TtyQuerySize();

// Writes what it can of `bytes` without waiting; returns how many were taken.
size_t TtyWriteSome(const char* bytes, size_t size);
// Waits at most `ms` for the terminal to take more output, or for input to arrive.
bool TtyWaitWritable(int ms);
bool TtyWaitReadable(int ms);
// Reads what has arrived (nothing when nothing waits).
std::string TtyReadAvailable();
// A read found the end of the input: the terminal has gone.
bool TtyHungUp();
