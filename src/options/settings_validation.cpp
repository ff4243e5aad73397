// The start-up consistency rules of the print settings, and the printer-model rules the
// options menu applies again on every page.
#include "options/settings_validation.h"

#include <initializer_list>

#include "core/settings.h"
#include "ui/text_ui.h"

namespace {

bool Portrait() { return Settings.Rotation == 0 || Settings.Rotation == 180; }
bool Landscape() { return Settings.Rotation == 90 || Settings.Rotation == 270; }

// The black-and-white printers: DeskJet, LaserJet 2/3, LaserJet 4.
bool BlackAndWhiteModel(int model) { return model == 0 || model == 5 || model == 7; }

bool OneOf(int value, std::initializer_list<int> allowed)
{
    for (int a : allowed)
        if (value == a) return true;
    return false;
}

}  // namespace

void ApplyPrinterModelRules()
{
    SettingsRecord& s = Settings;
    const int model = s.PrinterModel;
    if (OneOf(model, {0, 3, 4, 5, 6}) && !OneOf(s.Resolution, {75, 150, 240, 300})) s.Resolution = 300;
    if (model == 7 && !OneOf(s.Resolution, {75, 150, 300, 600})) s.Resolution = 300;
    if ((model == 1 || model == 2) && !OneOf(s.Resolution, {90, 180})) s.Resolution = 180;

    if (BlackAndWhiteModel(model) && (s.PrintStyle < 1 || s.PrintStyle > 6)) s.PrintStyle = 1;
}

void ValidateSettings()
{
    SettingsRecord& s = Settings;
    const int model = s.PrinterModel;

    // A picture wider than a portrait page can only be printed across the paper.
    if (s.PrintWidth > 8.0f && Portrait()) s.Rotation = 90;

    if (Portrait() && s.LeftMargin != 99.0f && s.LeftMargin + s.PrintWidth > 8.25f) {
        ShowErrorBox(24, 10, "Margin + Print Width TOO BIG");
        s.LeftMargin = 0.25f;
    }
    if (Landscape() && s.TopMargin != 99.0f && s.TopMargin + s.PrintWidth > 10.75f) {
        ShowErrorBox(24, 10, "Margin + Print Width TOO BIG");
        s.TopMargin = 0.25f;
    }

    // The PaintJets print at 90 or 180 dpi; every other model at the laser resolutions.
    if (s.Resolution == 0) s.Resolution = (model == 1 || model == 2) ? 180 : 300;
    ApplyPrinterModelRules();

    if (s.Gamma == 99.0f || s.Gamma < 0.0f || s.Gamma > 2.0f) {
        if (model == 3 || model == 4 || model == 6)
            s.Gamma = 1.5f;
        else if (model == 7)
            s.Gamma = s.Resolution == 600 ? 1.5f : 1.25f;
        else
            s.Gamma = 1.25f;
    }

    if (s.PrintStyle == 0) s.PrintStyle = BlackAndWhiteModel(model) ? 1 : 7;

    if (s.FixedTopMargin == 99.0f) {
        if (model == 0 || model == 3)
            s.FixedTopMargin = 0.1f;
        else if (model == 6)
            s.FixedTopMargin = 0.05f;
        else
            s.FixedTopMargin = 0.0f;
    }
}
