// The configuration file KALEIDON.CFG in TempDir: the same qualifier words as the command
// line, read at start-up and written by the options menu.
#pragma once

constexpr const char* kConfigFileName = "KALEIDON.CFG";

// Applies the qualifiers of the file; a missing file is no error.
void ReadConfigFile();

// Writes every saved setting as one qualifier per line (replacing the old file). Reports
// a file that cannot be created and answers false.
bool WriteConfigFile();
