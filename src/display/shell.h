// The shared services of start-up and shutdown: the text palette saved at start and put back
// whenever graphics are left, the display-mode availability test, the palette rotation that
// shows the logo, and the exit screen.
#pragma once

#include <cstdint>

void SaveTextPalette();
void ReturnToTextMode();
// The DAC block and palette registers saved at start-up written back, the mode unchanged.
void RestoreTextPalette();
int ModeAvailable(uint16_t mode);
void CycleColours(int seconds);
void CriticalErrorHandler();
void ExitScreen();

// The BGI256 driver number returned at registration.
extern int Bgi256Driver;
