#include "core/run_status.h"

#include <cstdio>
#include <cstring>

#include "core/process_state.h"
#include "core/settings.h"

RunFailureRecord RunFailure;
int32_t PicturesShown;

namespace {

void WriteLine(const char* message) { std::fprintf(stderr, "kaleidon: %s\n", message); }

}  // namespace

void NoteRunFailure(int status, const char* message)
{
    if (!message) message = "";
    if (RunFailure.status == 0) RunFailure.status = status;
    ++RunFailure.count;
    if (RunFailure.modeKnown) {
        if (RunMode != 0) WriteLine(message);
        return;
    }
    size_t used = std::strlen(RunFailure.held);
    std::snprintf(RunFailure.held + used, sizeof RunFailure.held - used, "%s\n", message);
}

void NoteUnattendedFailure(int status, const char* message)
{
    if (ArrayAutoSave || Settings.AutoPlot) NoteRunFailure(status, message);
}

void RunFailureModeKnown()
{
    RunFailure.modeKnown = true;
    if (RunMode != 0) {
        // One line each, as they were noted.
        for (const char* line = RunFailure.held; *line;) {
            const char* end = std::strchr(line, '\n');
            size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
            std::fprintf(stderr, "kaleidon: %.*s\n", static_cast<int>(length), line);
            line += length + (end ? 1 : 0);
        }
    }
    RunFailure.held[0] = '\0';
}

void RememberShownMessage(const char* message)
{
    std::snprintf(RunFailure.lastShown, sizeof RunFailure.lastShown, "%s", message ? message : "");
    ++RunFailure.shownCount;
}

int RunExitStatus() { return RunMode != 0 ? RunFailure.status : 0; }
