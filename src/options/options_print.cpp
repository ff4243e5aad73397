// The printer pages of the options menu: Printer Setup and the four pages below it.
#include <cstdio>
#include <cstring>

#include "options/options_menu.h"
#include "options/options_page.h"
#include "core/settings.h"
#include "ui/text_ui.h"

namespace {

bool Portrait() { return Settings.Rotation == 0 || Settings.Rotation == 180; }
bool Landscape() { return Settings.Rotation == 90 || Settings.Rotation == 270; }
bool BlackAndWhiteModel(int model) { return model == 0 || model == 5 || model == 7; }

constexpr float kCentred = 99.0f;

// Leaving a page below Printer Setup returns to Printer Setup.
int LeavePrinterPage()
{
    PrinterPage = 0;
    return 1;
}

// ---- Printer Setup -------------------------------------------------------------------------

int PrinterSetupPageStep()
{
    OptionsPageRecord page;
    BeginSubPage(page, "PRINTER SETUP (Type %s)", Settings.PrinterName);
    AddEntry(page, " Printer Adjmts%3s: -->%5s", "", "");
    AddEntry(page, " Print Style%6s: -->%5s", "", "");
    AddEntry(page, " Printer Model%4s: -->%5s", "", "");
    AddEntry(page, " Printer Port%5s: -->%5s", "", "");
    while (page.count < 16) AddBlankEntry(page);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) {
        OptionsPage = 0;
        return 1;
    }
    if (choice >= 1 && choice <= 4) PrinterPage = static_cast<int16_t>(choice);
    return 1;
}

// ---- Print Adjustments ---------------------------------------------------------------------

constexpr int16_t kRotations[] = {0, 90, 180, 270};
constexpr int16_t kResolutions[] = {75, 150, 300, 600, 90, 180};

bool ResolutionOffered(int model, int16_t dpi)
{
    if (model == 1 || model == 2) return dpi == 90 || dpi == 180;
    if (model == 7) return dpi != 90 && dpi != 180;
    return dpi != 600 && dpi != 90 && dpi != 180;
}

void TypeWidth()
{
    float width = 0;
    if (!TypeDecimal(46, 3, 5, &width)) return;
    if (width > 10.5f) {
        ErrorBeep();
        width = 10.5f;
    }
    if (width < 0.5f) {
        ErrorBeep();
        width = 0.5f;
    }
    Settings.PrintWidth = width;
    if (width > 8.0f && Portrait()) {
        ErrorBeep();
        Settings.Rotation = 90;
    }
}

void TypeTopMargin()
{
    float margin = 0;
    if (!TypeDecimal(46, 8, 5, &margin)) return;
    if (margin != kCentred && (margin > 10.0f || margin < Settings.FixedTopMargin)) {
        ErrorBeep();
        margin = 0.25f;
    }
    Settings.TopMargin = margin;
}

void TypeLeftMargin()
{
    float margin = 0;
    if (!TypeDecimal(46, 9, 5, &margin)) return;
    if (margin != kCentred && (margin > 7.5f || margin < 0.25f)) {
        ErrorBeep();
        margin = 0.25f;
    }
    Settings.LeftMargin = margin;
}

void TypeGamma()
{
    const float previous = Settings.Gamma;
    float gamma = 0;
    if (!TypeDecimal(46, 16, 5, &gamma)) return;
    if (gamma < 0.0f || gamma > 2.0f) {
        ErrorBeep();
        gamma = previous >= 0.0f && previous <= 2.0f ? previous : 0.0f;
    }
    Settings.Gamma = gamma;
}

// The width, rotation and margins must still fit the paper after any change.
void FitToPaper(int16_t rotationBefore)
{
    SettingsRecord& s = Settings;
    if (s.PrintWidth > 8.0f && Portrait()) {
        ErrorBeep();
        s.Rotation = rotationBefore == 270 ? 270 : 90;
    }
    if (Portrait() && s.LeftMargin != kCentred && s.LeftMargin + s.PrintWidth > 8.25f) {
        ErrorBeep();
        s.LeftMargin = 0.25f;
    } else if (Landscape() && s.TopMargin != kCentred && s.TopMargin + s.PrintWidth > 10.75f) {
        ErrorBeep();
        s.TopMargin = 0.25f;
    }
}

int PrintAdjustmentsStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "PRINT ADJUSTMTS (Type %s)", s.PrinterName);
    AddEntry(page, " Width (in)%7s: %5.2f", "", static_cast<double>(s.PrintWidth));
    AddEntry(page, " Rotation (deg)   :%5s0%3s", "", "");
    AddEntry(page, "%23s90%3s", "", "");
    AddEntry(page, "%22s180%3s", "", "");
    AddEntry(page, "%22s270%3s", "", "");
    AddEntry(page, " Top Margin  (in) : %5.2f", static_cast<double>(s.TopMargin));
    AddEntry(page, " Left Margin (in) : %5.2f", static_cast<double>(s.LeftMargin));
    AddEntry(page, " Resolution (dpi) :%4s75%3s", "", "");
    AddEntry(page, "%22s150%3s", "", "");
    AddEntry(page, "%22s300%3s", "", "");
    AddEntry(page, "%22s600%3s", "", "");
    AddEntry(page, "%23s90%3s", "", "");
    AddEntry(page, "%22s180%3s", "", "");
    AddEntry(page, " Gamma Correction : %5.2f", static_cast<double>(s.Gamma));
    AddEntry(page, " Print Compression:%4sNo%3s", "", "");
    AddEntry(page, "%22sYes%3s", "", "");
    for (int i = 0; i < 4; ++i) CheckEntry(page, 2 + i, s.Rotation == kRotations[i]);
    for (int i = 0; i < 6; ++i) {
        CheckEntry(page, 8 + i, s.Resolution == kResolutions[i]);
        DisableEntry(page, 8 + i, !ResolutionOffered(s.PrinterModel, kResolutions[i]));
    }
    CheckEntry(page, 15, s.PrintCompression == 0);
    CheckEntry(page, 16, s.PrintCompression == 1);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) return LeavePrinterPage();
    if (choice == kDisabledPicked) return 1;

    const int16_t rotationBefore = s.Rotation;
    if (choice == 1) TypeWidth();
    if (choice >= 2 && choice <= 5) s.Rotation = kRotations[choice - 2];
    if (choice == 6) TypeTopMargin();
    if (choice == 7) TypeLeftMargin();
    if (choice >= 8 && choice <= 13) s.Resolution = kResolutions[choice - 8];
    if (choice == 14) TypeGamma();
    if (choice == 15 || choice == 16) s.PrintCompression = static_cast<int16_t>(choice - 15);
    FitToPaper(rotationBefore);
    return 1;
}

// ---- Print Style ---------------------------------------------------------------------------

int PrintStyleStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "PRINT STYLE (Type %s)", s.PrinterName);
    AddEntry(page, "Style :  B&W Square%9s", "");
    AddEntry(page, "%9sB&W Diamond%8s", "", "");
    AddEntry(page, "%9sB&W Vertical%7s", "", "");
    AddEntry(page, "%9sB&W Horizontal%5s", "", "");
    AddEntry(page, "%9sB&W Bayer%10s", "", "");
    AddEntry(page, "%9sB&W Scatter%8s", "", "");
    AddEntry(page, "%9sCOLOR Square%7s", "", "");
    AddEntry(page, "%9sCOLOR Diamond%6s", "", "");
    AddEntry(page, "%9sCOLOR Vertical%5s", "", "");
    AddEntry(page, "%9sCOLOR Horizontal%3s", "", "");
    AddEntry(page, "%9sCOLOR Bayer%8s", "", "");
    AddEntry(page, "%9sCOLOR Scatter%6s", "", "");
    for (int style = 1; style <= 12; ++style) CheckEntry(page, style, s.PrintStyle == style);
    if (BlackAndWhiteModel(s.PrinterModel))
        for (int style = 7; style <= 12; ++style) DisableEntry(page, style);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) return LeavePrinterPage();
    if (choice >= 1 && choice <= 12) s.PrintStyle = static_cast<int16_t>(choice);
    return 1;
}

// ---- Printer Model -------------------------------------------------------------------------

struct ModelEntry {
    const char* format;
    int16_t model;
    const char* name;
};

constexpr ModelEntry kModels[] = {
    {"%3sHP DeskJet/DeskJet 500%3s", 0, "DJ"}, {"%3sHP DeskJet 500C%10s", 3, "DJC"},
    {"%3sHP DeskJet 550C%10s", 6, "550C"},     {"%3sHP LaserJet 2/3%10s", 5, "LJ"},
    {"%3sHP LaserJet 4%12s", 7, "LJ4"},        {"%3sHP PaintJet%14s", 1, "PJ"},
    {"%3sHP PaintJet XL%11s", 2, "XL"},        {"%3sHP PaintJet XL300%8s", 4, "XL300"},
};

int PrinterModelStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "PRINTER MODEL (Type %s)", s.PrinterName);
    for (const ModelEntry& model : kModels) {
        int entry = AddEntry(page, model.format, "", "");
        CheckEntry(page, entry, s.PrinterModel == model.model);
    }

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) return LeavePrinterPage();
    if (choice >= 1 && choice <= 8) {
        // Gamma, fixed top margin and print style stay as they are; only the resolution
        // and a colour style are put right, when the next page is shown.
        s.PrinterModel = kModels[choice - 1].model;
        std::snprintf(s.PrinterName, sizeof s.PrinterName, "%s", kModels[choice - 1].name);
    }
    return 1;
}

// ---- Printer Port --------------------------------------------------------------------------

int PrinterPortStep()
{
    SettingsRecord& s = Settings;
    OptionsPageRecord page;
    BeginSubPage(page, "PRINTER PORT/FILE");
    AddEntry(page, "%2sUse Port LPT1:%12s", "", "");
    AddEntry(page, "%2sUse Port LPT2:%12s", "", "");
    AddEntry(page, "%2sPrint to File:%12s", "", "");
    CheckEntry(page, 1, s.PrinterPort == 0);
    CheckEntry(page, 2, s.PrinterPort == 1);
    CheckEntry(page, 3, s.PrinterPort == 99);

    int choice = ChoosePageEntry(page, 1);
    if (choice == 0) return LeavePrinterPage();
    if (choice == 1) s.PrinterPort = 0;
    if (choice == 2) s.PrinterPort = 1;
    if (choice == 3) s.PrinterPort = 99;
    return 1;
}

}  // namespace

int PrinterSetupStep()
{
    switch (PrinterPage) {
    case 1: return PrintAdjustmentsStep();
    case 2: return PrintStyleStep();
    case 3: return PrinterModelStep();
    case 4: return PrinterPortStep();
    default: PrinterPage = 0; return PrinterSetupPageStep();
    }
}
