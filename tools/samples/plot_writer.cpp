// The demo plot, written as a plotter program on A paper: a frame, a grid, a gear of arcs,
// circles, a star drawn with relative moves, a sine curve, and labels, with pens 1 to 5.
#include "samples/plot_writer.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

void Add(std::string& out, const char* format, double a, double b)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    out += text;
}

}  // namespace

Bytes EncodeDemoPlot()
{
    std::string p = "IN;PS4;SP1;\r\n";
    // Frame and a grid of thin lines.
    p += "PU400,400;PD10268,400,10268,7728,400,7728,400,400;\r\n";
    for (int x = 1400; x < 10268; x += 1000) Add(p, "PU%.0f,400;PD%.0f,1400;\r\n", x, x);
    // Heavy pens: a box with pen 5 and a cross with pen 3.
    p += "SP5;PU800,5600;PD3200,5600,3200,7200,800,7200,800,5600;\r\n";
    p += "SP3;PU800,5600;PD3200,7200;PU800,7200;PD3200,5600;\r\n";
    // Circles with pen 2, one inside the other.
    p += "SP2;PU5300,6400;CI900;PU5300,6400;CI500;\r\n";
    // A flower of quarter arcs with pen 4.
    p += "SP4;";
    for (int k = 0; k < 4; ++k) {
        const double angle = k * M_PI / 2;
        Add(p, "PU%.0f,%.0f;PD;", 8300 + 800 * std::cos(angle), 6400 + 800 * std::sin(angle));
        p += "AA8300,6400,90;\r\n";
    }
    p += "PU8300,6400;AA8300,6400,-180;\r\n";
    // A star with relative moves and pen 1.
    p += "SP1;PU1600,2600;PR;PD1200,0,-1000,-700,400,1200,400,-1200,-1000,700;PA;\r\n";
    // A sine curve.
    p += "PU4200,3000;PD";
    for (int i = 0; i <= 60; ++i) {
        Add(p, "%.0f,%.0f", 4200 + i * 90.0, 3000 + 900 * std::sin(i * M_PI / 15));
        p += i < 60 ? "," : ";\r\n";
    }
    // Labels, shown on the screen while the plot is drawn.
    p += "PU;SI0.4,0.6;PU600,4600;LBKALEIDON DEMO PLOT\x03";
    p += "SI;PU4200,1800;LBsine\x03PU7500,4800;LBarcs and circles\x03";
    p += "DI0,1;PU10000,1600;LBup\x03" "DF;\r\nPU0,0;SP0;\r\n";
    return Bytes(p.begin(), p.end());
}
