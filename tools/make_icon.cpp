// Draws the program's icon: a kaleidoscope of twelve mirrored wedges round a six-pointed
// star, as an SVG for the desktop's icon theme (hicolor/scalable).
//
//   make_icon OUT.svg
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCentre = 32.0;

// A point at `radius` and `degrees` (0 = up, clockwise) from the centre.
void Point(std::FILE* out, double radius, double degrees)
{
    double a = degrees * kPi / 180.0;
    std::fprintf(out, "%.2f,%.2f ", kCentre + radius * std::sin(a), kCentre - radius * std::cos(a));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT.svg\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    static const char* const kColours[] = {"#e8304a", "#f6a623", "#2f9be0", "#5cc24a", "#9b4fd1", "#f5e04a"};
    std::fprintf(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n");
    std::fprintf(out, "  <circle cx=\"32\" cy=\"32\" r=\"31\" fill=\"#101828\"/>\n");
    for (int wedge = 0; wedge < 12; ++wedge) {
        // Neighbouring wedges mirror each other: the colour steps go out and back.
        int colour = wedge % 2 == 0 ? wedge / 2 % 6 : (wedge / 2 + 3) % 6;
        std::fprintf(out, "  <polygon fill=\"%s\" points=\"", kColours[colour]);
        Point(out, 0, 0);
        Point(out, 29, wedge * 30.0);
        Point(out, 22, wedge * 30.0 + 15);
        Point(out, 29, wedge * 30.0 + 30);
        std::fprintf(out, "\"/>\n");
    }
    std::fprintf(out, "  <polygon fill=\"#ffffff\" points=\"");
    for (int tip = 0; tip < 12; ++tip) Point(out, tip % 2 == 0 ? 13 : 6, tip * 30.0);
    std::fprintf(out, "\"/>\n</svg>\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
