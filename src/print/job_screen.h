// What a print job shows and asks while it runs: its one-line messages, the progress line
// and the abort test, on a 256-colour screen through the graphics library or on a
// two-colour screen through the console.
#pragma once

// The message box of a print on a 256-colour screen: (0, 0) to these.
constexpr int kPrintBoxRight = 260, kPrintBoxBottom = 32;

// A message of the job: in UI red at pixel (2, 10) on a 256-colour screen, wrapped inside
// the message box, at column 2, line 1 of the console on a two-colour one.
void ShowJobMessage(const char* text);

// The progress line "% Complete = n": on a 256-colour screen the value shown before is
// drawn again in UI black (erased) and the new one in UI green at pixel (2, 10); on a
// two-colour screen written at column 2, line 2 of the console.
struct JobProgress {
    long shown = 0;
};
void ShowJobProgress(JobProgress& progress, long percent);

// The abort test of one printed row: true when the user stopped the job (Escape or the
// right button), or when the printer stayed busy too long (with the offline message);
// while printing unattended that also cancels the presentation.
bool JobAborted();

// After a job sent to a port: true when the printer did not take it all (PrinterJobFailed),
// with an error beep and the offline message in the place of the progress line; while
// printing unattended that also cancels the presentation. The viewers then show no done line.
bool ReportFailedJob();

// Puts the working palette back into the DAC when a 256-colour screen shows the picture.
void RestoreScreenPalette();
