// Independent pictures for the readers' tests: Pillow's decoding of a file, netpbm's (for
// files Pillow cannot read), and a second working of the colour reduction (tests/support/colour_reference.py) for true-colour files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PillowImage {
    int width = 0, height = 0;
    std::string mode;                 // Pillow's mode: "P", "L", "RGB", "RGBA", ...
    std::vector<uint8_t> rgb;         // width x height x 3, top row first
    std::vector<uint8_t> indices;     // modes P and L: width x height
    std::vector<uint8_t> palette;     // modes P and L: 768 bytes, 8-bit (L: the gray ramp)
};

// Pillow's picture of `path`; nothing when Pillow cannot read it. `scratch` is a folder for
// the exchange files. `overBlack`: a picture's alpha laid over black (gray and alpha as mode
// L, others as RGB).
std::optional<PillowImage> PillowDecode(const std::string& path, const std::string& scratch, bool overBlack = false);

// netpbm's picture of `path` as RGB (mode "RGB", no indices) by its converter `tool`
// (pcxtoppm, bmptopnm, tgatoppm); nothing when it cannot read the file.
std::optional<PillowImage> NetpbmDecode(const std::string& tool, const std::string& path, const std::string& scratch);

struct ReducedImage {
    std::vector<uint8_t> palette;     // 768 bytes, 6-bit components
    std::vector<uint8_t> indices;     // width x height, in the order the rows were given
};

// The reduction of `rgb` (rows in the order the reader works through them) by `method`
// (0 Standard, 1 Optimize, 2 Opt/Dith); nothing for an empty picture.
std::optional<ReducedImage> ReferenceReduce(const std::vector<uint8_t>& rgb, int width, int height, int method,
                                            const std::string& scratch);

// Whether python3 with Pillow is there to ask.
bool PillowAvailable();
