// The program's own folder on the host: where KALEIDON.CFG and the start-up logo live. Run
// from a build tree, or from any folder that holds the logo beside the executable, it is
// the executable's folder. Installed (the executable in <prefix>/bin, the logo among the
// read-only data in <prefix>/share/kaleidon) every user gets a folder of their own,
// $XDG_CONFIG_HOME/kaleidon (default ~/.config/kaleidon), made on the first run with the
// logo copied into it.
#pragma once

#include <string>

// The host folder that is to be the program's own, for the executable at `hostProgram`;
// `getenv` reads the environment. Empty when the executable's own folder is to be used.
std::string UserProgramFolder(const std::string& hostProgram, const char* (*getenv)(const char*));

// A desktop passes the file to open as a host path (/home/ann/pics/Cat.gif), where the
// program's grammar expects a name in the current folder. For such an argument (a path with
// a '/' after its first character, naming a regular file) this gives the file's absolute
// host folder and its host name; false for every other argument, qualifiers included.
bool SplitHostFileArgument(const char* argument, std::string& folder, std::string& name);
