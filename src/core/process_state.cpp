#include "core/process_state.h"

char ProgramDir[91];
char TempDir[81];
char SettingsDir[81];
int16_t RunMode;
int16_t NoVesa;
uint8_t VesaInfo[256];
int16_t MousePresent;
int32_t MarkedCount;
int16_t LogoShowing;
int16_t LogoFailed;
int16_t GraphicsActive;
// Until a view says otherwise, the last one counts as left normally.
int16_t ViewOutcome = 27;
