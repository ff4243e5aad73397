/*
 * Maps a character to the pen strokes that StrokeText draws: it scales each two-digit point to the
 * text height and joins neighbouring points with DrawLine, lifting the pen at a blank. 'T' is
 * "0040 2026": a bar from (0,0) to (4,0), then a stem from (2,0) to (2,6).
 */
#include "samples/draw.h"

#include <cctype>

const char* GlyphStrokes(char c)
{
    // Small letters share the strokes of the capitals. The cast is needed because toupper is
    // undefined for negative values other than EOF, and a signed char can hold those.
    switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'A': return "0602204246 0444";
    case 'B': return "00063645443303 0030414233";
    case 'C': return "4130100105163645";
    case 'D': return "00062644422000";
    case 'E': return "40000646 0333";
    case 'F': return "400006 0333";
    case 'G': return "41301001051636454323";
    case 'H': return "0006 4046 0343";
    case 'I': return "1030 2026 1636";
    case 'J': return "4045361605";
    case 'K': return "0006 4004 1346";
    case 'L': return "000646";
    case 'M': return "0600234046";
    case 'N': return "06004640";
    case 'O': return "103041453616050110";
    case 'P': return "06003041423303";
    case 'Q': return "103041453616050110 2446";
    case 'R': return "06003041423303 2346";
    case 'S': return "413010010213334445361605";
    case 'T': return "0040 2026";
    case 'U': return "000516364540";
    case 'V': return "002640";
    case 'W': return "0016233640";
    case 'X': return "0046 4006";
    case 'Y': return "002340 2326";
    case 'Z': return "00400646";
    case '0': return "103041453616050110 3115";
    case '1': return "112026 1636";
    case '2': return "01103041420646";
    case '3': return "0110304142334445361605 1333";
    case '4': return "36300444";
    case '5': return "4000033344453606";
    case '6': return "30100105163645443303";
    case '7': return "004016";
    case '8': return "13020110304142331304051636454433";
    case '9': return "43130201103041453616";
    case '-': return "1333";
    // A point on its own, which StrokeText draws as a dot.
    case '.': return "26";
    case ':': return "22 24";
    case '/': return "4006";
    case '+': return "1434 2325";
    default: return nullptr;
    }
}
