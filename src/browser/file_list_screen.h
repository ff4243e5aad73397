// The file-list screen: the program's home in interactive mode.
#pragma once

// Draws the list window again from the first entry after a command has covered it.
// Clears all marks (and MarkedCount) unless the last view was refused (ViewOutcome 1).
void RedrawFileList();
