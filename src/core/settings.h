// The one record of user options, filled at start-up from defaults, the configuration
// file and the command line; the options menu changes it while the program runs.
#pragma once

#include <cstdint>

constexpr int kMaskSlots = 12;     // slot 0 = mode, slots 1..11 = the extensions
constexpr int kLockSlots = 5;      // 100h, 101h, 103h, 105h, 107h

struct SettingsRecord {
    int16_t PrinterPort = 0;           // 0 LPT1, 1 LPT2, 99 print to a file          /P1 /P2 /PF
    int16_t AutoPlot = 0;              // print marked files without waiting            /AP (command line)
    int16_t ArrayBackground = 0;       // 0 black, 1 white                              /AB /AW
    int16_t BwForeground = 0;          // 0 black, 1 white, 2 none                      /FB /FW /FN
    int16_t BeepAfterDisplay = 1;      //                                               /NB sets 0
    int16_t UseXmemForArray = 1;       //                                               /NLAM sets 0
    float TopMargin = 0.25f;           // inches, 99 = centre                           /PTMx
    int16_t PrinterModel = 0;          // 0..7                                          /PTDJ ... /PTLJ4
    char PrinterName[11] = "DJ";       // "DJ" "PJ" "XL" "DJC" "XL300" "LJ" "550C" "LJ4"
    float PrintWidth = 8.0f;           // inches, 0.5..10.5                             /PWx
    int16_t PrintCompression = 0;      //                                               /PC
    int16_t PrintStyle = 0;            // 1..12, 0 = decided at start-up                /PSBQ ... /PSCS
    float LeftMargin = 0.25f;          // inches, 99 = centre                           /PLMx
    float FixedTopMargin = 99.0f;      // inches 0..1, 99 = decided at start-up         /FTMx
    float Gamma = 99.0f;               // 0..2.0, 99 = decided at start-up              /PGx
    int16_t Rotation = 0;              // 0, 90, 180, 270                               /PAn
    int16_t Resolution = 0;            // dpi, 0 = decided at start-up                  /PRn
    int16_t HpglSize = 1;              // 4 = A, 0 = B, 1 = C                           /UPSA /UPSB /UPSC
    int16_t SlideDelay = 5;            // seconds 0..999                                /Dn
    int16_t FadeSpeed = 0;             // square of the entered speed 0..10             /Fn
    char IndexDrive = 'C';             // 'A'..'Z'                                      /IDx
    int16_t IndexDriveOverride = 0;    //                                               set by /ID
    int16_t OtherBwMode = 0;           // BIOS mode of the 800 x 600 two-colour mode    /SVn
    int16_t HpglLineWeight = 1;        // 0 none, 1 full, 2 half                        /WN /WF /WH
    int16_t PaletteMethod = 2;         // 0 standard, 1 optimized, 2 optimized + dither, 3 fine /CS /CO /COD /CF
    int16_t ArrayWidth = 640;          //                                               /AM100 ... /AM107
    int16_t ArrayHeight = 480;
    int16_t ShowImageSizes = 0;        //                                               /AS
    char FileMasks[kMaskSlots][5] = {"", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "};
    uint16_t LockedModes[kLockSlots] = {0, 0, 0, 0, 0};   // /LO100 ... /LO107
    int16_t DisplayOnly = 0;           //                                               /R (command line)
    char ArrayFilePrefix[81] = "";     //                                               /AFname (command line)
    char ArrayFileType[81] = "";       //                                               /AEtype (command line)
    int16_t ArrayDimension = 0;        // 2..12                                         /ADn (command line)
    char FileListName[128] = "";       // "@FILE", the one file named, or the wildcard list
};

extern SettingsRecord Settings;

// Run-time flags kept beside the record (never saved).
extern int16_t ArrayMode;          // marked files are shown as arrays: errors only beep
extern int16_t ArrayAutoSave;      // arrays are generated and saved without the user

// The extensions of mask slots 1..11.
extern const char* const kMaskExtensions[kMaskSlots];

// Puts the defaults into Settings (the record's initial values).
void SetDefaultSettings();
