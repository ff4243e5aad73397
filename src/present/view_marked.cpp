#include "present/view_marked.h"

#include "ui/text_ui.h"

// Viewing arrives with the image readers; until then the walk says so plainly.
void ViewMarkedFiles() { ShowErrorBox(24, 10, "Viewing is not available yet"); }
