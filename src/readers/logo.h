// The start-up logo: a GIF picture beside the program, read through the GIF reader.
#pragma once

// Reads and shows the logo file; false when no reader could show it (nothing was drawn).
bool ShowLogoPicture(const char* name);
