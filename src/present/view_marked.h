// The walk over the marked files of the file table: every presentation runs through it —
// a single view, the endless slide show, and (built on the same walk) arrays and index
// pages. Also the pause between slides and the free-space test made before a file is
// written.
#pragma once

#include <cstdint>

// Shows the marked entries of the FileTable one after another, each through the reader its
// name calls for; a slide show (several marked files, not an array) starts again after the
// last one until the user stops it. Ends in text mode with the starting directory current.
void ViewMarkedFiles();
