#include "browser/array_plot_commands.h"

#include "browser/file_list.h"
#include "core/settings.h"
#include "files/file_table.h"
#include "present/view_marked.h"
#include "print/printer_channel.h"
#include "ui/text_ui.h"

void ArrayCommand(int autoSave)
{
    (void)autoSave;
    SelectListWindow();
    ShowErrorBox(24, 10, "Arrays are not available yet");
    DrawListPage();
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
