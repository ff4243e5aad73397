#include "print/print_geometry.h"

#include <cstdio>

#include "core/settings.h"

namespace {

// The paper: 8.5 x 11 inches, of which a band of 0.25 inch on the left cannot be printed;
// a picture may be 8 inches wide and 10.5 inches high, and reach 8.25 and 10.75 inches
// from the edges.
constexpr float kPaperWidth = 8.5f, kPaperHeight = 11.0f;
constexpr float kLeftBand = 0.25f;
constexpr float kWidest = 8.0f, kHighest = 10.5f;
constexpr float kRightEdge = 8.25f, kBottomEdge = 10.75f;
constexpr float kDecipoints = 720.0f;

bool QuarterTurn(int rotation) { return rotation == 90 || rotation == 270; }

}  // namespace

PrintLayout CurrentLayout()
{
    PrintLayout layout;
    layout.width = Settings.PrintWidth;
    layout.resolution = Settings.Resolution;
    layout.rotation = Settings.Rotation;
    layout.topMargin = Settings.TopMargin;
    layout.leftMargin = Settings.LeftMargin;
    layout.fixedTopMargin = Settings.FixedTopMargin;
    return layout;
}

PrintGeometry ComputePrintGeometry(int width, int height, const PrintLayout& layout, bool scatterStep)
{
    PrintGeometry g;
    const float r = static_cast<float>(layout.resolution);
    g.across = static_cast<int32_t>(r * layout.width);
    if (g.across < 1) g.across = 1;   // a width below one dot still prints one
    g.step = static_cast<float>(width) / static_cast<float>(g.across);
    // A picture without pixels has nothing to print down the page either.
    g.down = g.step > 0.0f ? static_cast<int32_t>(static_cast<float>(height) * (1.0f / g.step)) : 0;
    g.heightIn = static_cast<float>(g.down) * layout.width / static_cast<float>(g.across);

    if (QuarterTurn(layout.rotation)) {
        const int32_t across = g.across;
        g.across = g.down;
        g.down = across;
        g.rowLength = height;
        g.rowCount = width;
        if (scatterStep && g.across > 0) g.step = static_cast<float>(height) / static_cast<float>(g.across);
    } else {
        g.rowLength = width;
        g.rowCount = height;
    }

    // Centred pictures sit in the middle of the sheet; otherwise the margins count from
    // the paper's edges, less what the printer cannot reach anyway.
    const float downIn = static_cast<float>(g.down) / r;
    const float acrossIn = static_cast<float>(g.across) / r;
    if (layout.topMargin == kCentred)
        g.vOffset = static_cast<int32_t>(((kPaperHeight - downIn) / 2.0f - layout.fixedTopMargin) * kDecipoints);
    else
        g.vOffset = static_cast<int32_t>((layout.topMargin - layout.fixedTopMargin) * kDecipoints);
    if (layout.leftMargin == kCentred)
        g.hOffset = static_cast<int32_t>(((kPaperWidth - acrossIn) / 2.0f - kLeftBand) * kDecipoints);
    else
        g.hOffset = static_cast<int32_t>((layout.leftMargin - kLeftBand) * kDecipoints);
    return g;
}

PrintLimit CheckPrintLimits(const PrintGeometry& geometry, const PrintLayout& layout)
{
    // The extent across the page and down it: a quarter turn exchanges them.
    const bool turned = QuarterTurn(layout.rotation);
    const float acrossIn = turned ? geometry.heightIn : layout.width;
    const float downIn = turned ? layout.width : geometry.heightIn;
    PrintLimit limit = kPrintFits;
    if (layout.leftMargin != kCentred && acrossIn + layout.leftMargin > kRightEdge) limit = kMarginsTooBig;
    if (layout.topMargin != kCentred && downIn + layout.topMargin > kBottomEdge) limit = kMarginsTooBig;
    if (acrossIn > kWidest || downIn > kHighest) limit = kPrintTooBig;
    return limit;
}

void PrintLimitMessage(PrintLimit limit, const PrintGeometry& geometry, const PrintLayout& layout, int decimals,
                       char* out, size_t size)
{
    if (limit == kMarginsTooBig) {
        std::snprintf(out, size, "Margins too big");
        return;
    }
    const double w = layout.width, h = geometry.heightIn;
    if (decimals == 1) std::snprintf(out, size, "Print too big (%2.1f x %2.1f)", w, h);
    else std::snprintf(out, size, "Print too big (%2.2f x %2.2f)", w, h);
}
