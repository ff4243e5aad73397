// A folder of this run's own for the program's temporary files (the JPEG stage's header,
// the JPEG palette, the list of files a pattern matched). Two runs that share the
// program's folder, as every user of an installed program shares its settings folder's
// neighbours, would otherwise write and delete each other's files. It is made under the
// host's temporary folder and removed with what it holds when the program ends: at the
// normal end, at every exit through the platform, and when the program is ended by a
// hang-up, interrupt or termination signal that nothing else has claimed.
#pragma once

#include <string>

// Makes the folder below `hostParent`; false (and no folder) when it cannot be made.
bool MakeRunTempFolder(const std::string& hostParent);
// Its host path; empty when there is none.
const std::string& RunTempHostFolder();
// Removes the folder and its files; nothing when there is none. Safe to call again.
void RemoveRunTempFolder();
// The same with system calls only, for a handler of a signal that ends the program (a
// front end that claims those signals for itself calls it before the program ends).
void RemoveRunTempFolderFromSignal();
