#include "browser/array_plot_commands.h"

#include "browser/file_list.h"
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
    SelectListWindow();
    ShowErrorBox(24, 10, "Printing is not available yet");
    DrawListPage();
}
