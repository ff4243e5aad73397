#include "display/ui_colours.h"

UiColourSet UiColours;
