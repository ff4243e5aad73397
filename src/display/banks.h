// The display record under its former name; new code uses DisplayState (display_state.h).
#pragma once

#include "display/display_state.h"

inline DisplayStateRecord& Banks = DisplayState;
