// The records every reader leaves behind and the messages the readers share.
#include "readers/reader_frame.h"

#include <cstdint>
#include <cstdio>

#include "app/process_state.h"
#include "platform/console.h"
#include "ui/text_ui.h"

ImageHeaderRecord ImageHeader;
ImageSummaryEntry ImageSummary[kSummaryEntries + 1];
int16_t ImageStatus = 0;

void RecordSummary(int imageNumber, uint16_t width, uint16_t height, uint16_t colourCode)
{
    if (imageNumber < 1 || imageNumber > kSummaryEntries) return;
    ImageSummary[imageNumber] = {width, height, colourCode};
}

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
}

bool PanelWanted(const ViewRequest& request) { return request.imageCount == 1 && !request.commandLineViewing; }
