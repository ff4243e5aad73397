// The file-list screen: the program's home in interactive mode (see file_list.h).
#pragma once

// The whole screen again and the list from its first entry, after a command that changed
// the directory or the table. Clears all marks (and MarkedCount) unless the last view was
// refused (ViewOutcome 1).
void RedrawFileList();
