// The help menu of the file list and the framed help pages, including the live page of
// adapter, memory, disk and printer facts.
#pragma once

// The little menu of help topics (H, ?, / in the file list); shows the chosen topic and
// returns. The caller redraws what the menu and the page covered.
void HelpMenu();

// Pages 1..5 are the topics of the menu; page 50 is the text viewer's key list. Any
// other number returns at once. The text window and attribute are as before afterwards.
constexpr int kTextViewerHelpPage = 50;
void ShowHelpPage(int page);

// What the information page reports as free conventional memory: the far heap a 640 KB
// PC leaves to the program once DOS, its drivers and the program's own image are loaded.
constexpr unsigned long kFarHeapFreeBytes = 409600;
