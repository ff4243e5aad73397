// The two GNU-style options of a Linux program, answered before the emulated PC starts:
// "--help" and "--version" print to standard output and end the run with status 0. Every
// other argument is left to the program's own qualifier grammar, or to the conversion run
// (convert/convert_command.h).
#pragma once

// True when an argument asks for the help or the version text, which is then printed.
bool AnswerGnuOption(int argc, char** argv);
