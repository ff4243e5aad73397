#include "readers/logo.h"

// The GIF reader is not part of the program yet: no logo can be shown.
bool ShowLogoPicture(const char*) { return false; }
