// The host's own names of files the program shows by their 8.3 aliases, as the text
// screen can show them.
#pragma once

#include <cstddef>
#include <string>

// A host name (UTF-8 as the host keeps it) in code page 437: a character the code page
// has becomes its glyph, anything else (and any byte that is no UTF-8) a '?'. One byte
// per character, so that the length is the width on screen.
std::string HostNameOnScreen(const char* hostName);

// `text` in at most `width` characters: a longer one loses its beginning, marked by
// "...", so that the end of a name stays in view.
std::string CutFromLeft(const std::string& text, size_t width);

// The host's own name of the file a DOS name (with or without drive and directory) stands
// for, when the DOS name is an alias of it; empty for a name the host uses itself (in
// whatever case) and for a file that is not there.
std::string LongNameOf(const char* dosName);
