#include "readers/logo.h"

#include <cstdio>

#include "core/process_state.h"
#include "readers/gif.h"
#include "readers/reader_frame.h"

// The logo is read as a GIF picture of a presentation of its own (LogoShowing is set, and
// it counts as no picture of the user's): the colour viewer returns at once, and failures
// set LogoFailed.
bool ShowLogoPicture(const char* name)
{
    ViewRequest request;
    request.imageCount = 0;
    request.commandLineViewing = RunMode != 0;
    request.graphicsModeActive = GraphicsActive != 0;
    request.imageNumber = 0;   // not a picture of any presentation: no summary, no progress box
    std::snprintf(request.fileName, sizeof request.fileName, "%s", name);
    ImageHeader.kind = ImageKind::Gif;
    ReadGif(request);
    return GraphicsActive != 0;
}
