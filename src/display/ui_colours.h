// The UI colour indices now live with the display state; this header stays for callers
// that still include it.
#pragma once

#include "display/display_state.h"
