// Snapshots of the screen for scripted runs: NAME.png (indexed with the DAC palette in
// graphics modes, an RGB rendering in text mode), NAME.txt (text mode: 25 lines of 80
// characters, UTF-8) and NAME.json (mode, size, cursor, attributes or palette, beeps so
// far, clock). Returns false and a message when a file cannot be written.
#pragma once

#include <string>

bool WriteSnapshot(const std::string& folder, const std::string& name, std::string& error);
