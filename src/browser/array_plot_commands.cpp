#include "browser/array_plot_commands.h"

#include "browser/file_list.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "present/view_marked.h"
#include "print/printer_channel.h"
#include "ui/text_ui.h"

void ArrayCommand(int autoSave)
{
    ArrayMode = 1;
    ArrayAutoSave = static_cast<int16_t>(autoSave);
    SortByMark();
    ViewMarkedFiles();
    SortByName();
    // The unattended run ends with a beep, for a user who stepped away.
    if (autoSave) ErrorBeep();
    ArrayMode = 0;
    ArrayAutoSave = 0;
    FileListScreen();
    DrawListFromStart();
}

void PlotMarkedFiles()
{
    if (PrinterReady()) {
        // The walk prints each marked picture as soon as it is shown.
        Settings.AutoPlot = 1;
        SortByMark();
        ViewMarkedFiles();
        if (Settings.PrinterPort == 99) ScanDirectory(0);   // the new print files
        else SortByName();
    } else {
        SelectListWindow();
        ShowErrorBox(24, 10, "Printer Offline or Out of Paper");
    }
    FileListScreen();
    DrawListFromStart();
    Settings.AutoPlot = 0;
}
