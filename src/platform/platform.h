// Start and end of the emulated PC.
#pragma once

// Reads the configuration, opens the trace, chooses the front end (window or headless)
// and puts every service in its power-on state. A malformed configuration variable or
// script line is reported on the error output and the process ends with status 2.
void PlatformStart(int argc, char** argv);

// Ends the process with `status` after closing the trace, the printer jobs and the front
// end. Used for the normal end as well as by the harness (status 75).
[[noreturn]] void PlatformExit(int status);

// Closes everything without exiting (the normal return from the program's entry point).
void PlatformShutdown();

// The program's own path as DOS sees it, for example C:\WORK\KALEIDON.EXE.
const char* ProgramPathArgument();

// The DOS path of the run's own folder for temporary files, ending in "\" (for example
// C:\TMP\KAL~K3P2\): made at the start under the host's temporary folder, removed with its
// files at the end. "" when none could be made.
const char* PlatformTempDir();

// Names the file now on screen in the window's title (null or "" for none).
void PlatformShowFileName(const char* fileName);
