// The messages the readers share.
#include "readers/reader_frame.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/process_state.h"
#include "core/run_status.h"
#include "platform/console.h"
#include "ui/text_ui.h"

// ---- Messages ----

bool SingleView(const ViewRequest& request) { return request.imageCount == 1; }

void ReportFailure(const ViewRequest& request, int column, int row, const char* message)
{
    if (SingleView(request))
        ShowErrorBox(column, row, message);
    else
        ErrorBeep();
}

void ReportAllocationFailure(const ViewRequest& request)
{
    if (!request.arrayMode && request.imageCount == 1 && !request.indexPageOpen)
        ShowErrorBox(24, 10, "ERROR allocating buffer for image");
    else
        ErrorBeep();
}

void ReportWidthLimit(const ViewRequest& request)
{
    if (request.arrayMode)
        ErrorBeep();
    else
        ShowErrorBox(30, 10, "ERROR Max image width of 1280 bytes");
}

void ReportOpenFailure(const ViewRequest& request)
{
    ConsolePrintf("ERROR: Not able to open file %s\r\n", request.fileName);
    std::string line = std::string("ERROR: Not able to open file ") + request.fileName;
    NoteRunFailure(ExitStatus::NoInput, line.c_str());
}

bool PanelWanted(const ViewRequest& request)
{
    return request.imageCount == 1 && !request.commandLineViewing && !request.storeOnly;
}
