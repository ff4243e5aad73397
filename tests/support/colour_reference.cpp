#include "support/colour_reference.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const std::string kScript = std::string(KALEIDON_TEST_SUPPORT) + "/colour_reference.py";

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Run(const std::string& arguments)
{
    std::string command = "/usr/bin/python3 '" + kScript + "' " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

}  // namespace

bool PillowAvailable() { return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0; }

std::optional<PillowImage> PillowDecode(const std::string& path, const std::string& scratch, bool overBlack)
{
    std::string out = scratch + "/pillow.out";
    if (!Run(std::string(overBlack ? "decode-over-black" : "decode") + " '" + path + "' '" + out + "'")) return std::nullopt;
    std::vector<uint8_t> bytes = ReadAll(out);
    auto newline = std::find(bytes.begin(), bytes.end(), '\n');
    if (newline == bytes.end()) return std::nullopt;
    PillowImage image;
    std::istringstream head(std::string(bytes.begin(), newline));
    head >> image.width >> image.height >> image.mode;
    size_t pixels = static_cast<size_t>(image.width) * image.height;
    size_t at = static_cast<size_t>(newline - bytes.begin()) + 1;
    if (bytes.size() < at + 3 * pixels) return std::nullopt;
    image.rgb.assign(bytes.begin() + at, bytes.begin() + at + 3 * pixels);
    at += 3 * pixels;
    if (image.mode == "P" || image.mode == "L") {
        if (bytes.size() < at + pixels + 768) return std::nullopt;
        image.indices.assign(bytes.begin() + at, bytes.begin() + at + pixels);
        image.palette.assign(bytes.begin() + at + pixels, bytes.begin() + at + pixels + 768);
    }
    return image;
}

std::optional<PillowImage> NetpbmDecode(const std::string& tool, const std::string& path, const std::string& scratch)
{
    // Whatever netpbm writes (bmptopnm writes PGM or PBM for some files) made PPM.
    std::string any = scratch + "/netpbm.pnm", out = scratch + "/netpbm.ppm";
    std::string command = tool + " '" + path + "' > '" + any + "' 2>/dev/null && ppmtoppm < '" + any + "' > '" + out +
                          "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    int maximum = 0;
    PillowImage image;
    in >> magic >> image.width >> image.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255) return std::nullopt;
    image.mode = "RGB";
    image.rgb.assign(std::istreambuf_iterator<char>(in), {});
    if (image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return std::nullopt;
    return image;
}

std::optional<ReducedImage> ReferenceReduce(const std::vector<uint8_t>& rgb, int width, int height, int method,
                                            const std::string& scratch)
{
    std::string in = scratch + "/reduce.in", out = scratch + "/reduce.out";
    {
        std::ofstream file(in, std::ios::binary);
        file << width << ' ' << height << '\n';
        file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
    if (!Run("reduce " + std::to_string(method) + " '" + in + "' '" + out + "'")) return std::nullopt;
    std::vector<uint8_t> bytes = ReadAll(out);
    size_t pixels = static_cast<size_t>(width) * height;
    if (bytes.size() != 768 + pixels) return std::nullopt;
    ReducedImage reduced;
    reduced.palette.assign(bytes.begin(), bytes.begin() + 768);
    reduced.indices.assign(bytes.begin() + 768, bytes.end());
    return reduced;
}
