#include "core/settings.h"


SettingsRecord Settings;

int16_t ArrayMode = 0;
int16_t ArrayAutoSave = 0;

const char* const kMaskExtensions[kMaskSlots] = {
    "", ".GIF", ".PCX", ".BMP", ".IMG", ".TIF", ".TGA", ".JPG", ".IFF", ".LBM", ".MAC", ".PNG",
};

void SetDefaultSettings()
{
    Settings = SettingsRecord{};
}
