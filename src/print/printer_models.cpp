#include "print/printer_models.h"

#include "core/settings.h"

namespace {

// ESC "*r1U" one plane, "*r3U" three planes through the printer's RGB palette,
// "*r-3U" three CMY planes. PaintJets print the RGB palette, so their ordered colour
// planes carry the complement of each component; the XL300 takes CMY planes from the
// ordered styles and RGB ones from the scatter style. The PaintJet gets no form feed at
// the end, and has no compression mode 2.
constexpr PrinterModelTraits kModels[kPrinterModelCount] = {
    {"DJ", false, false, true, "", "", false, "", false, "\x1b*rB\f"},
    {"PJ", true, true, false, "\x1b*r1U", "\x1b*r3U", true, "\x1b*r3U", true, "\x1b*rB"},
    {"XL", true, true, true, "\x1b*r1U", "\x1b*r3U", true, "\x1b*r3U", true, "\x1b*r0C\f"},
    {"DJC", true, true, true, "\x1b*r1U", "\x1b*r-3U", false, "\x1b*r-3U", false, "\x1b*rbC\f"},
    {"XL300", true, true, true, "\x1b*r1U", "\x1b*r-3U", false, "\x1b*r3U", true, "\x1b*r0C\f"},
    {"LJ", false, false, true, "", "", false, "", false, "\x1b*rB\f"},
    {"550C", true, true, true, "\x1b*r1U", "\x1b*r-3U", false, "\x1b*r-3U", false, "\x1b*rbC\f"},
    {"LJ4", false, false, true, "", "", false, "", false, "\x1b*rB\f"},
};

}  // namespace

const PrinterModelTraits& ModelTraits(int model)
{
    return kModels[model >= 0 && model < kPrinterModelCount ? model : 0];
}

const PrinterModelTraits& CurrentModel() { return ModelTraits(Settings.PrinterModel); }
