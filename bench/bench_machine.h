// The machine a reader benchmark reads its input on: drive C: is the input's scratch
// folder, the DOS layer and extended memory fresh, the settings at their defaults, and a
// request for a single picture named on the command line (no panel, no progress box).
#pragma once

#include <cstdio>
#include <filesystem>

#include "core/image_records.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "display/xmem_store.h"
#include "platform/config.h"
#include "platform/dos.h"
#include "platform/xms.h"

inline ViewRequest SinglePictureOnDriveC(const std::filesystem::path& folder, const char* dosName)
{
    MutableConfig().drives = {DriveMapping{'C', folder.string()}};
    DosReset("");
    XmsReset(MutableConfig().xmsKb);
    SetDefaultSettings();
    ImageHandle = kNoBlock;

    ViewRequest request;
    request.imageCount = 1;
    request.graphicsModeActive = true;
    request.commandLineViewing = true;
    std::snprintf(request.fileName, sizeof request.fileName, "%s", dosName);
    return request;
}
