// How a run from the command line ends when it could not do all it was asked. Whatever
// fails notes its reason here as it tells the screen; the entry point returns the status.
// Interactive runs end 0 whatever was noted: the user saw every message.
#pragma once

#include <cstdint>

// The statuses of <sysexits.h>.
namespace ExitStatus {
constexpr int Usage = 64;       // a bad qualifier or value, a refused /AE type, /AF name or /AD size
constexpr int DataError = 65;   // a file that cannot be read as a picture, or of a type not supported
constexpr int NoInput = 66;     // a named file that is not there or cannot be opened
constexpr int CantCreate = 73;  // an output file that cannot be created: missing folder, no room
constexpr int IoError = 74;     // a write or a printer that failed part-way, free space unknown
}  // namespace ExitStatus

struct RunFailureRecord {
    int status = 0;             // the first failure's status; 0 while nothing failed
    int count = 0;              // failures noted so far
    bool modeKnown = false;     // the command line has been read: RunMode says batch or not
    char held[512] = {};        // lines noted before that, for the error output
    char lastShown[128] = {};   // the text of the last error box, for a failure noted after it
    int shownCount = 0;         // error boxes shown so far
};
extern RunFailureRecord RunFailure;

// Pictures a viewer has drawn so far: a reader that returns without adding one could not
// show its file.
extern int32_t PicturesShown;

// Notes a failure: the first one decides the status. In a batch run `message` goes to the
// error output at once as one line "kaleidon: message"; while the command line is still
// being read it is held until RunFailureModeKnown.
void NoteRunFailure(int status, const char* message);
// The same for work that runs without anyone at the keys: pages saved unattended and
// pictures printed by /AP. A save or print the user starts from a viewer has shown its
// message to the user and is not the run's failure.
void NoteUnattendedFailure(int status, const char* message);
// The command line is read: held lines are written for a batch run, dropped otherwise.
void RunFailureModeKnown();
// The text of an error box as it is shown (ShowErrorBox keeps it).
void RememberShownMessage(const char* message);
// The process status: the first failure's in a batch run, else 0.
int RunExitStatus();
