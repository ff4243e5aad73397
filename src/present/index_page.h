// Index pages: a saved array page whose ".KNX" companion lies beside it is shown as an
// index: its cells point at the pictures listed, which the user selects (the viewer's
// index keys, view/index_marks.h) to show or print them, coming back to the page after
// them; a selected picture that is an index page itself leads one level deeper, up to six.
#pragma once

// Whether `fileName`, viewed alone, has an index companion beside it.
bool HasIndexCompanion(const char* fileName);

// Runs the index pages from `fileName` (in the current directory) until the user leaves
// the first one. The current directory may be another one afterwards (the walk's end puts
// it back); every mark is cleared and ImageStatus is 4.
void RunIndexPages(const char* fileName);
