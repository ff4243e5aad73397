// The pauses every presentation uses: between slides, and after a message on a graphics
// screen.
#pragma once

// The pause between slides: `seconds` of the time of day, or less when the user answers.
// Escape or the right button set ImageStatus to 4 (the show stops); Enter, the left button
// or a key of code 32..122 end the pause at once (next slide). Returns the code that ended
// it, or 0 when the time ran out. A delay of 0 returns at once.
int SlideWait(int seconds);

// The pause after a message on a graphics screen (printer offline, disk full, a print
// finished): until the abort test answers, that is until Escape or the right button.
void WaitForAbortKey();
