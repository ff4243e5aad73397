// The demo folder's generator: every sample file is read back by independent decoders
// (Pillow for the pixels, ImageMagick for format and size) and must show the picture it
// was drawn from; the bytes must be stored in the layout the file stands for; the start-up
// logo must draw only with the palette entries the program rotates. And the program built
// beside the folder shows that logo and lists the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::string kPython = "/usr/bin/python3";

bool PillowAvailable() { return std::system((kPython + " -c 'import PIL' 2>/dev/null").c_str()) == 0; }

std::string Quote(const std::string& text) { return "'" + text + "'"; }

Bytes ReadAll(const std::string& path)
{
    std::error_code error;
    Bytes bytes(static_cast<size_t>(fs::file_size(path, error)));
    if (error) return {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// ---- What each file must be ----

constexpr int kLossy = -1;   // JPEG: compared by signal-to-noise ratio instead

struct Expected {
    const char* name;
    const char* format;   // as Pillow names it
    const char* mode;     // Pillow's mode of the first image
    int width, height, frames;
    int tolerance;        // largest difference of a colour component, or kLossy
    const char* layout;   // see Layout()
};

constexpr Expected kSamples[] = {
    {"SPIRAL.GIF", "GIF", "P", 320, 200, 1, 0, "GIF87a images=1"},
    {"PLASMA.GIF", "GIF", "P", 640, 480, 1, 0, "GIF89a images=1"},
    {"MANDEL.GIF", "GIF", "P", 1280, 1024, 1, 0, "GIF89a images=1 interlaced"},
    {"SUNSET.GIF", "GIF", "P", 800, 600, 1, 0, "GIF89a images=1"},
    {"FRAMES.GIF", "GIF", "P", 640, 480, 2, 0, "GIF89a images=2 local"},
    {"BALLS.GIF", "GIF", "P", 640, 400, 2, 0, "GIF89a images=2 transparent"},
    {"BARS8.PCX", "PCX", "P", 640, 480, 1, 0, "PCX bits=8 planes=1 palette"},
    {"SPIRAL16.PCX", "PCX", "P", 640, 480, 1, 0, "PCX bits=1 planes=4"},
    {"CARDIOID.PCX", "PCX", "1", 800, 600, 1, 0, "PCX bits=1 planes=1"},
    {"HILLS24.PCX", "PCX", "RGB", 1024, 768, 1, 0, "PCX bits=8 planes=3"},
    {"BARS4.BMP", "BMP", "P", 320, 200, 1, 0, "BMP bits=4 bottom-up"},
    {"MANDEL8.BMP", "BMP", "P", 800, 600, 1, 0, "BMP bits=8 bottom-up"},
    {"SUNSET24.BMP", "BMP", "RGB", 1024, 768, 1, 0, "BMP bits=24 bottom-up"},
    {"TOPDOWN8.BMP", "BMP", "P", 640, 400, 1, 0, "BMP bits=8 top-down"},
    {"FIRE8.TGA", "TGA", "P", 640, 480, 1, 0, "TGA type=1 depth=8 bottom-up"},
    {"SPIRALRL.TGA", "TGA", "P", 320, 200, 1, 0, "TGA type=9 depth=8 bottom-up"},
    {"HILLS16.TGA", "TGA", "RGB", 640, 480, 1, 2, "TGA type=2 depth=16 bottom-up"},
    {"SUNSET24.TGA", "TGA", "RGB", 800, 600, 1, 0, "TGA type=2 depth=24 bottom-up"},
    {"BARSRLE.TGA", "TGA", "RGB", 1024, 768, 1, 0, "TGA type=10 depth=24 top-down"},
    {"BALLS32.TGA", "TGA", "RGBA", 640, 480, 1, 0, "TGA type=2 depth=32 bottom-up"},
    {"GRAY8.TGA", "TGA", "L", 640, 480, 1, 0, "TGA type=3 depth=8 bottom-up"},
    {"GRAYRLE.TGA", "TGA", "L", 320, 200, 1, 0, "TGA type=11 depth=8 top-down"},
    // Pillow reads no IFF files: these come to it through netpbm's ilbmtoppm as PPM.
    {"HILLS5.IFF", "IFF", "RGB", 640, 400, 1, 0, "IFF ILBM planes=5 compression=1"},
    {"FIRE.LBM", "IFF", "RGB", 320, 200, 1, 0, "IFF PBM  planes=8 compression=1"},
    {"SUNSET8.PNG", "PNG", "P", 800, 600, 1, 0, "PNG type=3 depth=8 interlace=0"},
    {"SPIRAL4.PNG", "PNG", "P", 640, 480, 1, 0, "PNG type=3 depth=4 interlace=1"},
    {"BALLS.PNG", "PNG", "RGBA", 640, 480, 1, 0, "PNG type=6 depth=8 interlace=0"},
    {"LANDSCAP.JPG", "JPEG", "RGB", 1280, 960, 1, kLossy, "JPEG SOF0 components=3"},
    {"GRAYHILL.JPG", "JPEG", "L", 640, 480, 1, kLossy, "JPEG SOF0 components=1"},
    {"PROGRESS.JPG", "JPEG", "RGB", 800, 600, 1, kLossy, "JPEG SOF2 components=3"},
    // TIFF and the TIFF preview of an EPS file come to Pillow through netpbm's tifftopnm
    // (two-colour pictures as PBM, the others as PPM).
    {"CARDIOID.TIF", "TIFF", "1", 800, 600, 1, 0, "TIFF II bits=1x1 compression=32773 photometric=0 strips=75"},
    {"SPIRAL4.TIF", "TIFF", "RGB", 639, 480, 1, 0, "TIFF II bits=4x1 compression=1 photometric=3 strips=1"},
    {"MANDEL8.TIF", "TIFF", "RGB", 640, 480, 1, 0, "TIFF II bits=8x1 compression=32773 photometric=3 strips=15"},
    {"SUNSET24.TIF", "TIFF", "RGB", 800, 600, 1, 0, "TIFF II bits=8x3 compression=1 photometric=2 strips=10"},
    {"HILLSMM.TIF", "TIFF", "RGB", 640, 480, 1, 0, "TIFF MM bits=8x3 compression=32773 photometric=2 strips=30"},
    {"PREVIEW.EPS", "EPS", "1", 320, 240, 1, 0, "EPS preview TIFF II bits=1x1 compression=1 photometric=1 strips=1"},
    // A plotter program: no decoder of pictures reads it (the plot reader's tests compare it).
    // GEM IMG and MacPaint come to Pillow through netpbm's gemtopnm and macptopbm.
    {"LETTER.IMG", "IMG", "1", 1728, 2200, 1, 0, "IMG version=1 planes=1"},
    {"CARDIOID.MAC", "MAC", "1", 576, 720, 1, 0, "MacPaint version=2"},
    {"DEMO.PLT", "HPGL", "-", 0, 0, 0, 0, "HPGL text"},
};

// Pixels whose colour follows from how the picture is drawn, whatever the drawing code
// computes: bars of the test cards, the gray ramp, backgrounds, the inside of the set.
struct Probe {
    const char* name;
    int x, y;
    int r, g, b;
};

constexpr Probe kProbes[] = {
    {"BARS8.PCX", 20, 10, 191, 191, 191},        // first bar, 75 % white
    {"BARS8.PCX", 5 * 640 / 7 + 20, 10, 191, 0, 0},
    {"BARS8.PCX", 6 * 640 / 7 + 20, 10, 0, 0, 191},
    {"BARS4.BMP", 2 * 320 / 7 + 10, 5, 0, 191, 191},
    {"BARS4.BMP", 120, 195, 153, 153, 153},      // wedge step 3 of 6
    {"BARSRLE.TGA", 6 * 1024 / 7 + 20, 10, 0, 0, 191},   // stored top row first
    {"GRAYRLE.TGA", 5, 5, 191, 191, 191},
    {"GRAY8.TGA", 0, 10, 0, 0, 0},
    {"GRAY8.TGA", 320, 10, 127, 127, 127},        // 320 * 255 / 639
    {"GRAY8.TGA", 639, 10, 255, 255, 255},
    {"GRAY8.TGA", 100, 200, 34, 34, 34},          // step 2 of 16
    {"CARDIOID.PCX", 3, 3, 255, 255, 255},        // white page
    {"CARDIOID.PCX", 8, 300, 0, 0, 0},            // black frame
    {"SPIRAL.GIF", 10, 10, 8, 12, 40},            // dark blue between the grid lines
    {"MANDEL.GIF", 809, 512, 0, 0, 0},            // -0.2 + 0i lies in the set
    {"FRAMES.GIF", 5, 5, 191, 191, 191},          // the card around the second picture
};

// The layout of a file, read from its bytes.
std::string GifLayout(const Bytes& b)
{
    if (b.size() < 13) return "short";
    std::string out(b.begin(), b.begin() + 6);
    size_t p = 13;
    if (b[10] & 0x80) p += 3 * (size_t{2} << (b[10] & 7));
    int images = 0;
    bool interlaced = false, local = false, transparent = false;
    auto skipBlocks = [&]() {
        while (p < b.size() && b[p]) p += b[p] + 1;
        ++p;
    };
    while (p < b.size()) {
        uint8_t introducer = b[p++];
        if (introducer == 0x3B) break;
        if (introducer == 0x21 && p < b.size()) {
            uint8_t label = b[p++];
            if (label == 0xF9 && p + 1 < b.size()) transparent |= (b[p + 1] & 1) != 0;
            skipBlocks();
        } else if (introducer == 0x2C && p + 9 <= b.size()) {
            uint8_t flags = b[p + 8];
            p += 9;
            ++images;
            interlaced |= (flags & 0x40) != 0;
            if (flags & 0x80) {
                local = true;
                p += 3 * (size_t{2} << (flags & 7));
            }
            ++p;   // the minimum code size
            skipBlocks();
        } else {
            return out + " bad block";
        }
    }
    out += " images=" + std::to_string(images);
    if (interlaced) out += " interlaced";
    if (local) out += " local";
    if (transparent) out += " transparent";
    return out;
}

// The first directory of a TIFF: byte order, bits per sample x samples, compression,
// photometric interpretation and the number of strips.
std::string TiffLayout(const Bytes& b)
{
    if (b.size() < 8 || !((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'))) return "not TIFF";
    const bool mm = b[0] == 'M';
    auto u16 = [&](size_t at) { return at + 1 < b.size() ? (mm ? b[at] << 8 | b[at + 1] : b[at] | b[at + 1] << 8) : 0; };
    auto u32 = [&](size_t at) { return mm ? uint32_t(u16(at)) << 16 | u16(at + 2) : uint32_t(u16(at + 2)) << 16 | u16(at); };
    std::map<int, uint32_t> value, count;
    const size_t directory = u32(4);
    for (int i = 0; i < u16(directory); ++i) {
        const size_t e = directory + 2 + 12 * static_cast<size_t>(i);
        const int type = u16(e + 2);
        count[u16(e)] = u32(e + 4);
        value[u16(e)] = type == 4 ? u32(e + 8) : count[u16(e)] > 2 ? u16(u32(e + 8)) : u16(e + 8);
    }
    return std::string("TIFF ") + (mm ? "MM" : "II") + " bits=" + std::to_string(value[258]) + "x" +
           std::to_string(value[277]) + " compression=" + std::to_string(value[259]) + " photometric=" +
           std::to_string(value[262]) + " strips=" + std::to_string(count[273]);
}

std::string Layout(const std::string& name, const Bytes& b)
{
    auto u16 = [&](size_t at) { return at + 1 < b.size() ? b[at] | b[at + 1] << 8 : -1; };
    std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "GIF") return GifLayout(b);
    if (ext == "PCX" && b.size() > 769) {
        std::string out = "PCX bits=" + std::to_string(b[3]) + " planes=" + std::to_string(b[65]);
        if (b[3] == 8 && b[65] == 1 && b[b.size() - 769] == 12) out += " palette";
        return out;
    }
    if (ext == "BMP" && b.size() > 54) {
        bool topDown = (b[25] & 0x80) != 0;   // the height's sign
        return "BMP bits=" + std::to_string(u16(28)) + (topDown ? " top-down" : " bottom-up");
    }
    if (ext == "TGA" && b.size() > 18)
        return "TGA type=" + std::to_string(b[2]) + " depth=" + std::to_string(b[16]) + ((b[17] & 0x20) ? " top-down" : " bottom-up");
    if ((ext == "IFF" || ext == "LBM") && b.size() >= 32 && std::string(b.begin(), b.begin() + 4) == "FORM" &&
        std::string(b.begin() + 12, b.begin() + 16) == "BMHD")
        return "IFF " + std::string(b.begin() + 8, b.begin() + 12) + " planes=" + std::to_string(b[28]) +
               " compression=" + std::to_string(b[30]);
    if (ext == "TIF") return TiffLayout(b);
    if (ext == "PNG" && b.size() >= 29 && std::string(b.begin() + 12, b.begin() + 16) == "IHDR")
        return "PNG type=" + std::to_string(b[25]) + " depth=" + std::to_string(b[24]) + " interlace=" + std::to_string(b[28]);
    if (ext == "EPS" && b.size() > 30 && b[0] == 0xC5 && b[1] == 0xD0 && b[2] == 0xD3 && b[3] == 0xC6) {
        const size_t at = b[20] | b[21] << 8 | b[22] << 16 | static_cast<size_t>(b[23]) << 24;
        return "EPS preview " + (at < b.size() ? TiffLayout(Bytes(b.begin() + static_cast<long>(at), b.end())) : "beyond the file");
    }
    if (ext == "IMG" && b.size() >= 16)
        return "IMG version=" + std::to_string(b[0] << 8 | b[1]) + " planes=" + std::to_string(b[4] << 8 | b[5]);
    if (ext == "MAC" && b.size() >= 512) return "MacPaint version=" + std::to_string(b[2] << 8 | b[3]);
    if (ext == "PLT") return std::string(b.begin(), b.begin() + std::min<size_t>(b.size(), 3)) == "IN;" ? "HPGL text" : "not HPGL";
    if (ext == "JPG") {
        for (size_t p = 2; p + 9 < b.size() && b[p] == 0xFF;) {
            uint8_t marker = b[p + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return "JPEG SOF" + std::to_string(marker - 0xC0) + " components=" + std::to_string(b[p + 9]);
            p += 2 + (b[p + 2] << 8 | b[p + 3]);
        }
        return "JPEG without a frame header";
    }
    return "unknown";
}

// ---- Pillow's view of the folder ----

// One line per file: "file NAME FORMAT MODE W H FRAMES MAXDIFF PSNR" against the expected
// picture (expected folder "-": none, MAXDIFF -1); per logo "logo NAME FORMAT MODE W H
// HIGHEST USED ZEROS GAP R254 G254 B254"; per probe "probe NAME X Y R G B"; for a file
// Pillow cannot read "error NAME EXCEPTION".
const char* kReadBack = R"(import math, os, subprocess, sys, tempfile
from PIL import Image, ImageChops, ImageStat
demo, logos, expected, probes = sys.argv[1:5]
def tiff_picture(path):
    data = open(path, 'rb').read()
    label = 'TIFF'
    if data[:4] == b'\xc5\xd0\xd3\xc6':
        start, length = int.from_bytes(data[20:24], 'little'), int.from_bytes(data[24:28], 'little')
        data, label = data[start:start + length], 'EPS'
    tif = tempfile.NamedTemporaryFile(suffix='.tif')
    tif.write(data)
    tif.flush()
    pnm = tempfile.NamedTemporaryFile(suffix='.pnm')
    subprocess.run(['tifftopnm', tif.name], stdout=pnm, stderr=subprocess.DEVNULL, check=True)
    pnm.flush()
    return Image.open(pnm.name), label
def netpbm_picture(path, tool, label):
    pnm = tempfile.NamedTemporaryFile(suffix='.pnm')
    subprocess.run([tool, path], stdout=pnm, stderr=subprocess.DEVNULL, check=True)
    pnm.flush()
    return Image.open(pnm.name), label
def open_picture(path):
    if path.upper().endswith(('.TIF', '.EPS')):
        return tiff_picture(path)
    if path.upper().endswith('.IMG'):
        return netpbm_picture(path, 'gemtopnm', 'IMG')
    if path.upper().endswith('.MAC'):
        return netpbm_picture(path, 'macptopbm', 'MAC')
    if not path.upper().endswith(('.IFF', '.LBM')):
        return Image.open(path), None
    ppm = tempfile.NamedTemporaryFile(suffix='.ppm')
    with open(path, 'rb') as source:
        subprocess.run(['ilbmtoppm'], stdin=source, stdout=ppm, stderr=subprocess.DEVNULL, check=True)
    ppm.flush()
    return Image.open(ppm.name), 'IFF' 
wanted = {}
for line in open(probes):
    name, x, y = line.split()
    wanted.setdefault(name, []).append((int(x), int(y)))
def compare(name):
    im, label = open_picture(os.path.join(demo, name))
    fmt, mode, (w, h) = label or im.format, im.mode, im.size
    frames = getattr(im, 'n_frames', 1)
    im.seek(frames - 1)
    rgb = im.convert('RGB')
    maxdiff, psnr = -1, 0.0
    ref = Image.open(os.path.join(expected, name + '.ppm')).convert('RGB') if expected != '-' else None
    if ref and ref.size == rgb.size:
        diff = ImageChops.difference(rgb, ref)
        maxdiff = max(high for low, high in diff.getextrema())
        mse = sum(ImageStat.Stat(diff).sum2) / (3 * w * h)
        psnr = 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)
    print('file', name, fmt, mode, w, h, frames, maxdiff, '%.2f' % psnr)
    for x, y in wanted.get(name, []):
        print('probe', name, x, y, *rgb.getpixel((x, y)))
def logo(name):
    im = Image.open(os.path.join(logos, name))
    w, h = im.size
    counts = im.histogram() if im.mode == 'P' else [0] * 256
    highest = max(i for i in range(256) if counts[i])
    used = sum(1 for i in range(1, 252) if counts[i])
    gap = im.getpixel((w // 2, h * 215 // 480))
    print('logo', name, im.format, im.mode, w, h, highest, used, counts[0], gap, *im.getpalette()[254 * 3:254 * 3 + 3])
for name in sorted(os.listdir(demo)) + ['KALEIDON.LGO', 'KALEIDON.LGX']:
    try:
        if name.startswith('KALEIDON.'):
            logo(name)
        elif name != 'README.TXT':
            compare(name)
    except Exception as error:
        print('error', name, type(error).__name__)
)";

fs::path Build() { return fs::path(KALEIDON_BINARY).parent_path(); }

// Pillow's words per file name, and per "NAME X Y" for the probes.
using Report = std::map<std::string, std::vector<std::string>>;

// Runs the read-back script over a folder of samples and a folder holding the logos;
// `expected` empty: no picture is compared.
Report ReadBack(const std::string& demo, const std::string& logos, const std::string& expected)
{
    Report report;
    if (!PillowAvailable()) return report;
    TempFolder scratch;
    std::ostringstream probes;
    for (const Probe& probe : kProbes) probes << probe.name << ' ' << probe.x << ' ' << probe.y << '\n';
    std::string probeFile = scratch.Write("probes.txt", probes.str()), script = scratch.Write("read_back.py", kReadBack);
    std::string command = kPython + " " + Quote(script) + " " + Quote(demo) + " " + Quote(logos) + " " +
                          Quote(expected.empty() ? "-" : expected) + " " + Quote(probeFile) + " > " +
                          Quote(scratch.path() + "/pillow.txt");
    if (std::system(command.c_str()) != 0) return report;
    std::istringstream lines(scratch.Read("pillow.txt"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        std::vector<std::string> rest;
        for (std::string word; words >> word;) rest.push_back(word);
        if (kind == "probe" && rest.size() == 5) report[name + " " + rest[0] + " " + rest[1]] = {rest.begin() + 2, rest.end()};
        else report[name] = rest;
    }
    return report;
}

std::vector<std::string> Facts(const Report& report, const std::string& key)
{
    auto found = report.find(key);
    return found == report.end() ? std::vector<std::string>{} : found->second;
}

// Most checks look at what the build drew beside the program (<build>/demo and the logos),
// which is what a user sees.
class Samples : public testing::Test {
protected:
    static std::string Demo(const std::string& name) { return (Build() / "demo" / name).string(); }
    static std::string Generator() { return (Build() / "make_samples").string(); }

    static const Report& BuiltReport()
    {
        static const Report report = ReadBack((Build() / "demo").string(), Build().string(), "");
        return report;
    }
};

// Drawn afresh (the build's folder may hold what a user saved there since).
TEST_F(Samples, TheGeneratorWritesTheListedFilesUnderDosNames)
{
    TempFolder folder;
    ASSERT_EQ(std::system((Quote(Generator()) + " " + Quote(folder.path())).c_str()), 0);
    std::set<std::string> found, listed{"README.TXT"};
    for (const Expected& sample : kSamples) listed.insert(sample.name);
    for (const auto& entry : fs::directory_iterator(folder.path())) found.insert(entry.path().filename().string());
    EXPECT_EQ(found, listed);
    const std::regex dosName("[A-Z0-9_]{1,8}\\.[A-Z0-9]{1,3}");
    for (const std::string& name : found) EXPECT_TRUE(std::regex_match(name, dosName)) << name;

    // A text for the DOS text viewer: short lines ending in CR LF.
    std::string readme = folder.Read("README.TXT");
    EXPECT_GT(readme.size(), 200u);
    std::istringstream lines(readme);
    for (std::string line; std::getline(lines, line);) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << line;
        EXPECT_LE(line.size(), 81u) << line;
    }
}

TEST_F(Samples, FilesAreStoredInTheLayoutTheyStandFor)
{
    for (const Expected& sample : kSamples) EXPECT_EQ(Layout(sample.name, ReadAll(Demo(sample.name))), sample.layout) << sample.name;
}

// Drawn afresh with the pictures each file should show: Pillow's decoding must match them
// exactly (JPEG: closely), and the build's folder must be byte for byte what the generator
// draws now.
TEST_F(Samples, PillowDecodesEveryFileToThePictureItWasDrawnFrom)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    TempFolder folder;
    std::string command = Quote(Generator()) + " " + Quote(folder.path() + "/demo") + " --expected " +
                          Quote(folder.path() + "/expected");
    ASSERT_EQ(std::system(command.c_str()), 0);
    Report report = ReadBack(folder.path() + "/demo", Build().string(), folder.path() + "/expected");
    for (const Expected& sample : kSamples) {
        SCOPED_TRACE(sample.name);
        EXPECT_TRUE(ReadAll(folder.path() + "/demo/" + sample.name) == ReadAll(Demo(sample.name))) << "differs from the build's";
        if (std::string(sample.format) == "HPGL") continue;
        std::vector<std::string> facts = Facts(report, sample.name);
        if (facts.size() != 7u) {
            ADD_FAILURE() << "Pillow could not read it" << (facts.empty() ? "" : ": " + facts[0]);
            continue;
        }
        EXPECT_EQ(facts[0], sample.format);
        EXPECT_EQ(facts[1], sample.mode);
        EXPECT_EQ(std::stoi(facts[2]), sample.width);
        EXPECT_EQ(std::stoi(facts[3]), sample.height);
        EXPECT_EQ(std::stoi(facts[4]), sample.frames);
        int largest = std::stoi(facts[5]);
        double psnr = std::stod(facts[6]);
        if (largest < 0) ADD_FAILURE() << "the decoded picture has another size than the drawn one";
        else if (sample.tolerance == kLossy) EXPECT_GE(psnr, 32.0) << "largest difference " << largest;
        else EXPECT_LE(largest, sample.tolerance) << "signal to noise " << psnr << " dB";
    }
}

TEST_F(Samples, KnownPixelsHaveTheirColours)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    for (const Probe& probe : kProbes) {
        std::string key = std::string(probe.name) + " " + std::to_string(probe.x) + " " + std::to_string(probe.y);
        std::vector<std::string> rgb = Facts(BuiltReport(), key);
        ASSERT_EQ(rgb.size(), 3u) << key;
        EXPECT_EQ((std::vector<int>{std::stoi(rgb[0]), std::stoi(rgb[1]), std::stoi(rgb[2])}),
                  (std::vector<int>{probe.r, probe.g, probe.b}))
            << key;
    }
}

TEST_F(Samples, ImageMagickReadsEveryFile)
{
    if (std::system("identify -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "imagemagick is not installed";
    const std::map<std::string, std::string> kMagickName{
        {"GIF", "GIF"}, {"PCX", "PCX"}, {"BMP", "BMP3"}, {"TGA", "TGA"}, {"JPEG", "JPEG"}, {"TIFF", "TIFF"}};
    for (const Expected& sample : kSamples) {
        // ImageMagick has no reader of IFF pictures, and renders the PostScript of an EPS.
        if (kMagickName.count(sample.format) == 0) continue;
        TempFolder scratch;
        std::string out = scratch.path() + "/identify.txt";
        std::string command = "identify -format '%m %w %h' " + Quote(Demo(sample.name) + "[0]") + " > " + Quote(out) + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << sample.name;
        std::ostringstream want;
        want << kMagickName.at(sample.format) << ' ' << sample.width << ' ' << sample.height;
        EXPECT_EQ(scratch.Read("identify.txt"), want.str()) << sample.name;
    }
}

// The program rotates entries 1..215 and 216..251 to animate the logo and writes its
// version line over the middle in entry 254, so the logo draws with entries 0..251 only,
// uses most of the rotated ones, keeps entry 0 as its background (and, at 640 x 480, the
// rows of the version line), and leaves entry 254 light.
TEST_F(Samples, TheLogosDrawOnlyWithTheRotatedEntries)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    struct Logo {
        const char* name;
        int width, height;
    };
    for (const Logo& logo : {Logo{"KALEIDON.LGO", 640, 480}, Logo{"KALEIDON.LGX", 320, 200}}) {
        SCOPED_TRACE(logo.name);
        std::vector<std::string> facts = Facts(BuiltReport(), logo.name);
        ASSERT_EQ(facts.size(), 11u);
        EXPECT_EQ(facts[0], "GIF");
        EXPECT_EQ(facts[1], "P");
        EXPECT_EQ(std::stoi(facts[2]), logo.width);
        EXPECT_EQ(std::stoi(facts[3]), logo.height);
        EXPECT_LE(std::stoi(facts[4]), 251) << "highest entry drawn";
        EXPECT_GE(std::stoi(facts[5]), 240) << "rotated entries in use";
        EXPECT_GT(std::stol(facts[6]), logo.width * logo.height / 4) << "pixels of the background";
        if (logo.width == 640) {
            EXPECT_EQ(facts[7], "0") << "the version line's rows";
        }
        EXPECT_GE(std::stoi(facts[8]) + std::stoi(facts[9]) + std::stoi(facts[10]), 600) << "entry 254";
    }
}

// The build draws the folder and the logo beside the program: started there, the program
// shows the logo in a 640 x 480 mode, turns its colours until a key, and lists the folder.
TEST(SamplesBuilt, TheProgramShowsTheLogoAndListsTheDemoFolder)
{
    fs::path build = fs::path(KALEIDON_BINARY).parent_path();
    ASSERT_TRUE(fs::exists(build / "KALEIDON.LGO"));
    ASSERT_TRUE(fs::exists(build / "demo" / "README.TXT"));
    TempFolder folder;
    std::string snaps = folder.path() + "/snaps";
    fs::create_directories(snaps);
    std::string script = folder.Write("script.txt", "snap logo\nwait 2000\nsnap turned\nkey Esc\nsnap list\n");
    ProgramRun run = RunProgram(KALEIDON_BINARY, {}, {{"KALEIDON_SCRIPT", script}, {"KALEIDON_SNAPSHOTS", snaps}},
                                (build / "demo").string());
    EXPECT_EQ(run.status, 75) << run.errorOutput;   // the script ends while the list waits
    std::string logo = folder.Read("snaps/logo.json"), turned = folder.Read("snaps/turned.json");
    EXPECT_NE(logo.find("\"mode\": \"0x101\""), std::string::npos) << logo.substr(0, 80);
    // Entry `index` of a snapshot's palette, as written there.
    auto entry = [](const std::string& json, int index) {
        size_t at = json.find("\"palette\"");
        if (at == std::string::npos) return std::string("no palette");
        std::string palette = json.substr(at);
        std::regex triple("\\[\\d+, \\d+, \\d+\\]");
        int k = 0;
        for (auto it = std::sregex_iterator(palette.begin(), palette.end(), triple); it != std::sregex_iterator(); ++it, ++k)
            if (k == index) return it->str();
        return std::string("no entry");
    };
    EXPECT_NE(entry(logo, 1), entry(turned, 1)) << "the colours did not turn";
    EXPECT_EQ(entry(logo, 0), entry(turned, 0)) << "the background turned";
    std::string list = folder.Read("snaps/list.txt");
    for (const char* name : {"SUNSET.GIF", "BARS8.PCX", "SUNSET24.BMP", "GRAY8.TGA", "LANDSCAP.JPG", "README.TXT"})
        EXPECT_NE(list.find(name), std::string::npos) << name;
}

}  // namespace
