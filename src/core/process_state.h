// Process-wide state set up at start-up and read everywhere.
#pragma once

#include <cstdint>

extern char ProgramDir[91];    // drive and directory of the program, upper case, ending in "\"
extern char TempDir[81];       // folder of the temporary files, the run's own, ending in "\"
extern char SettingsDir[81];   // folder of the configuration file, ending in "\"
extern int16_t RunMode;        // 0 interactive, 1 one file named, 2 a file list
extern int16_t NoVesa;         // 1 when no VESA 256-colour mode can be used
extern uint8_t VesaInfo[256];  // the VESA controller information block
extern int16_t MousePresent;   // the mouse driver reset's answer (non-zero = present)
extern int32_t MarkedCount;    // marked FileTable entries
extern int16_t LogoShowing;    // 1 while the start-up logo is read and shown
extern int16_t LogoFailed;     // set by the GIF reader when the logo cannot be shown
extern int16_t GraphicsActive; // 1 while a graphics mode is on screen
extern int16_t ViewOutcome;    // 27 left normally, 1 refused or aborted, else a mode number
