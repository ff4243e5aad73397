// Labels and symbols of a plot: drawn on the screen preview only, in the small stroked
// font at the plot's character size; the bitmap never holds them.
#include <algorithm>
#include <cmath>

#include "platform/bgi.h"
#include "readers/hpgl_plot.h"

namespace {

constexpr int kEtx = 3;
constexpr int kLabelChars = 255;   // longer labels are cut; the rest is read over

// The multiplier and divisor of a ratio q of the font's size-2 letters.
void Ratio(float q, int& mult, int& div)
{
    if (!(q == q) || q < 0) q = 0;
    q = std::min(q, 10.0f);
    if (q > 1) {
        mult = static_cast<int>(std::trunc((q + 0.5f) * 100.0f));
        div = 100;
    } else {
        mult = 100;
        div = static_cast<int>(std::trunc(100.0f / (q + 0.5f)));
    }
}

}  // namespace

void PlotApplyCharSize(PlotState& s)
{
    BgiSetTextStyle(kSmallFont, kHorizDir, 2);
    const float mWidth = static_cast<float>(std::max(BgiTextWidth("M"), 1));
    const float mHeight = static_cast<float>(std::max(BgiTextHeight("M"), 1));
    const float qx = s.charWidth * 10.0f / (mWidth / static_cast<float>(s.maxX) * s.paper.inchesX);
    const float qy = s.charHeight * 10.0f / (mHeight / static_cast<float>(s.maxY) * s.paper.inchesY);
    int multX, divX, multY, divY;
    Ratio(qx, multX, divX);
    Ratio(qy, multY, divY);
    BgiSetTextStyle(kSmallFont, s.vertical ? kVertDir : kHorizDir, kUserCharSize);
    BgiSetUserCharSize(multX, divX, multY, divY);
    BgiSetTextJustify(s.justifyH, s.justifyV);
}

void PlotLabel(PlotReader& r, PlotState& s)
{
    char text[kLabelChars + 1];
    int length = 0;
    while (r.look >= 0 && r.look != kEtx) {
        if (length < kLabelChars) text[length++] = static_cast<char>(r.look);
        PlotNext(r);
    }
    text[length] = '\0';
    if (r.look == kEtx) PlotNext(r);
    (void)s;
    BgiOutTextXY(BgiGetX(), BgiGetY(), text);
}
