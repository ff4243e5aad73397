#include "platform/fonts.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "platform/builtin_forms.h"

namespace {

// Code page 437 as the PC's character generator draws it: 00h-1Fh and 7Fh are the
// picture glyphs of the text screen, not control codes. 00h shows as a blank.
constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Where a font lacks the usual code point, the look-alike it may carry instead.
struct Alternate {
    char32_t wanted, instead;
};
constexpr Alternate kAlternates[] = {
    {0x00DF, 0x03B2}, {0x00B5, 0x03BC}, {0x03A9, 0x2126}, {0x2219, 0x00B7},
    {0x00A0, 0x0020}, {0x2022, 0x25CF}, {0x25A0, 0x25AE}, {0x03B5, 0x2208},
    {0x03C6, 0x0278}, {0x2302, 0x0394}, {0x25BA, 0x25B6}, {0x25C4, 0x25C0},
};

constexpr size_t kMaxFontFileBytes = 4u << 20;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error)
{
    // gzread passes files that are not compressed through unchanged.
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    bytes.clear();
    std::array<uint8_t, 16384> chunk;
    for (;;) {
        int got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()));
        if (got < 0) {
            gzclose(file);
            error = "cannot read " + path;
            return false;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        if (bytes.size() > kMaxFontFileBytes) {
            gzclose(file);
            error = path + " is too large for a font";
            return false;
        }
    }
    gzclose(file);
    return true;
}

uint32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Decodes one UTF-8 character of a PSF2 Unicode table; returns false at a malformed byte.
bool NextUtf8(const std::vector<uint8_t>& b, size_t& at, size_t end, char32_t& out)
{
    uint8_t lead = b[at];
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || at + extra >= end) return false;
    char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        uint8_t next = b[at + i];
        if ((next & 0xC0) != 0x80) return false;
        value = value << 6 | (next & 0x3F);
    }
    at += extra + 1;
    out = value;
    return true;
}

// Placed in a font wherever it has no glyph for a character: the block elements as they
// are (screens are built from them), anything else an outlined box.
void DrawStandInGlyph(uint8_t code, uint8_t* rows, int height)
{
    for (int r = 0; r < height; ++r) {
        uint8_t row = 0;
        switch (code) {
        case 0xB0: row = (r & 1) ? 0x22 : 0x88; break;
        case 0xB1: row = (r & 1) ? 0x55 : 0xAA; break;
        case 0xB2: row = (r & 1) ? 0xDD : 0x77; break;
        case 0xDB: row = 0xFF; break;
        case 0xDC: row = r >= height / 2 ? 0xFF : 0x00; break;
        case 0xDD: row = 0xF0; break;
        case 0xDE: row = 0x0F; break;
        case 0xDF: row = r < height / 2 ? 0xFF : 0x00; break;
        default: {
            int top = height >= 12 ? 2 : 1;
            int bottom = height - (height >= 12 ? 3 : 2);
            if (r >= top && r <= bottom) row = (r == top || r == bottom) ? 0x7E : 0x42;
        }
        }
        rows[r] = row;
    }
}

bool IsBlankCode(int code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return kCp437[code]; }

namespace {

// The code points a font's table is searched for: code page 437's and the look-alikes,
// sorted, each once (the rest of a table, often thousands of entries, is passed over).
constexpr size_t kWantedCount = std::size(kCp437) + std::size(kAlternates);
using WantedCodes = std::vector<char32_t>;

const WantedCodes& Wanted()
{
    static const WantedCodes codes = [] {
        WantedCodes all(std::begin(kCp437), std::end(kCp437));
        for (const Alternate& alt : kAlternates) all.push_back(alt.instead);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return codes;
}

// A PSF font's glyphs in code page 437 order, and which codes it really has.
struct Cp437Glyphs {
    int width = 8, height = 0;
    std::vector<uint8_t> rows;
    std::array<bool, 256> found{};
};

bool ReadPsfCp437(const std::string& path, Cp437Glyphs& out, std::string& error)
{
    std::vector<uint8_t> b;
    if (!ReadWholeFile(path, b, error)) return false;

    size_t glyphCount = 0, glyphBytes = 0, glyphStart = 0;
    int width = 8, height = 0;
    bool hasTable = false, psf2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        glyphCount = (b[2] & 0x01) ? 512 : 256;
        hasTable = (b[2] & 0x02) != 0;
        height = b[3];
        glyphBytes = height;
        glyphStart = 4;
    } else if (b.size() >= 32 && Read32(b, 0) == 0x864AB572u) {
        psf2 = true;
        uint32_t headerSize = Read32(b, 8), flags = Read32(b, 12), length = Read32(b, 16);
        uint32_t charSize = Read32(b, 20), h = Read32(b, 24), w = Read32(b, 28);
        if (headerSize < 32 || w == 0 || w > 64 || h == 0 || h > 64 || length == 0 || length > 65536 ||
            charSize != (w + 7) / 8 * h) {
            error = path + ": unusable PSF2 header";
            return false;
        }
        glyphCount = length;
        hasTable = (flags & 1) != 0;
        height = static_cast<int>(h);
        width = static_cast<int>(w);
        glyphBytes = charSize;
        glyphStart = headerSize;
    } else {
        error = path + " is not a PSF font";
        return false;
    }
    if (height == 0 || height > 64 || glyphStart > b.size() || (b.size() - glyphStart) / glyphBytes < glyphCount) {
        error = path + ": truncated PSF font";
        return false;
    }
    const size_t bytesPerRow = psf2 ? static_cast<size_t>(width + 7) / 8 : 1;

    // Unicode → glyph index from the font's table, for the code points code page 437 and
    // its look-alikes ask for; the first glyph to claim a code wins. Multi-character
    // sequences (after FFFEh / FEh) name composed forms: not ours.
    const WantedCodes& wanted = Wanted();
    std::array<size_t, kWantedCount> glyphOfWanted;
    glyphOfWanted.fill(SIZE_MAX);
    auto claim = [&](char32_t value, size_t glyph) {
        auto at = std::lower_bound(wanted.begin(), wanted.end(), value);
        if (at == wanted.end() || *at != value) return;
        size_t& slot = glyphOfWanted[static_cast<size_t>(at - wanted.begin())];
        if (slot == SIZE_MAX) slot = glyph;
    };
    auto glyphOf = [&](char32_t value) {
        auto at = std::lower_bound(wanted.begin(), wanted.end(), value);
        return at == wanted.end() || *at != value ? SIZE_MAX : glyphOfWanted[static_cast<size_t>(at - wanted.begin())];
    };
    if (hasTable) {
        size_t at = glyphStart + glyphCount * glyphBytes, end = b.size();
        for (size_t glyph = 0; glyph < glyphCount && at < end; ++glyph) {
            bool inSequence = false;
            if (!psf2) {
                for (; at + 1 < end; at += 2) {
                    char32_t value = b[at] | b[at + 1] << 8;
                    if (value == 0xFFFF) { at += 2; break; }
                    if (value == 0xFFFE) inSequence = true;
                    else if (!inSequence) claim(value, glyph);
                }
            } else {
                while (at < end) {
                    uint8_t lead = b[at];
                    if (lead == 0xFF) { ++at; break; }
                    if (lead == 0xFE) { inSequence = true; ++at; continue; }
                    char32_t value = 0;
                    if (!NextUtf8(b, at, end, value)) { ++at; continue; }
                    if (!inSequence) claim(value, glyph);
                }
            }
        }
    }

    Cp437Glyphs loaded;
    loaded.width = std::min(width, 8);
    loaded.height = height;
    loaded.rows.assign(256 * static_cast<size_t>(height), 0);
    for (int code = 0; code < 256; ++code) {
        size_t glyph = SIZE_MAX;
        if (!hasTable) {
            // Without a table the font is taken to be in code page 437 order already.
            if (static_cast<size_t>(code) < glyphCount) glyph = code;
        } else {
            glyph = glyphOf(kCp437[code]);
            for (const Alternate& alt : kAlternates)
                if (glyph == SIZE_MAX && alt.wanted == kCp437[code]) glyph = glyphOf(alt.instead);
        }
        if (glyph == SIZE_MAX) continue;
        loaded.found[code] = true;
        uint8_t* rows = loaded.rows.data() + static_cast<size_t>(code) * height;
        const uint8_t* source = b.data() + glyphStart + glyph * glyphBytes;
        for (int r = 0; r < height; ++r) rows[r] = source[r * bytesPerRow];
    }
    out = std::move(loaded);
    return true;
}

BitmapFont ToBitmapFont(const Cp437Glyphs& glyphs)
{
    BitmapFont font;
    font.width = glyphs.width;
    font.height = glyphs.height;
    font.rows = glyphs.rows;
    for (int code = 0; code < 256; ++code)
        if (!glyphs.found[code] && !IsBlankCode(code))
            DrawStandInGlyph(static_cast<uint8_t>(code), font.rows.data() + static_cast<size_t>(code) * font.height, font.height);
    return font;
}

}  // namespace

bool LoadPsfFont(const std::string& path, BitmapFont& font, std::string& error)
{
    Cp437Glyphs glyphs;
    if (!ReadPsfCp437(path, glyphs, error)) return false;
    font = ToBitmapFont(glyphs);
    return true;
}

bool LoadHersheyFont(const std::string& path, StrokeFont& font, std::string& error)
{
    std::vector<uint8_t> b;
    if (!ReadWholeFile(path, b, error)) return false;

    // Each glyph: a 5-character number, a 3-character count of coordinate pairs (the first
    // pair is the left and right bound), then the pairs, each coordinate a character
    // offset by 'R'; " R" lifts the pen. Long glyphs continue on the following lines.
    std::vector<StrokeGlyph> glyphs;
    size_t at = 0;
    auto skipLineBreaks = [&] {
        while (at < b.size() && (b[at] == '\n' || b[at] == '\r')) ++at;
    };
    while (glyphs.size() < 95) {
        skipLineBreaks();
        if (at >= b.size()) break;
        if (b.size() - at < 8) {
            error = path + ": truncated glyph header";
            return false;
        }
        int count = 0;
        bool anyDigit = false;
        for (size_t i = at + 5; i < at + 8; ++i) {
            if (b[i] >= '0' && b[i] <= '9') {
                count = count * 10 + (b[i] - '0');
                anyDigit = true;
            } else if (b[i] != ' ') {
                anyDigit = false;
                break;
            }
        }
        if (!anyDigit || count < 1) {
            error = path + ": malformed glyph header";
            return false;
        }
        at += 8;
        std::vector<uint8_t> data;
        data.reserve(2 * static_cast<size_t>(count));
        while (data.size() < 2 * static_cast<size_t>(count) && at < b.size()) {
            if (b[at] != '\n' && b[at] != '\r') data.push_back(b[at]);
            ++at;
        }
        if (data.size() < 2 * static_cast<size_t>(count)) {
            error = path + ": truncated glyph";
            return false;
        }
        StrokeGlyph glyph;
        glyph.left = data[0] - 'R';
        glyph.right = data[1] - 'R';
        bool penDown = false;
        for (size_t i = 2; i + 1 < data.size(); i += 2) {
            if (data[i] == ' ' && data[i + 1] == 'R') {
                penDown = false;
                continue;
            }
            glyph.points.push_back({data[i] - 'R', data[i + 1] - 'R', penDown});
            penDown = true;
        }
        if (glyph.right <= glyph.left && !glyph.points.empty()) {
            // A glyph with no room (the triplex 'J' has bounds J, J): give it its ink's
            // width and a little space either side.
            auto [low, high] = std::minmax_element(glyph.points.begin(), glyph.points.end(),
                [](const StrokeGlyph::Point& a, const StrokeGlyph::Point& b) { return a.x < b.x; });
            glyph.left = low->x - 3;
            glyph.right = high->x + 3;
        }
        glyphs.push_back(std::move(glyph));
    }
    if (glyphs.empty()) {
        error = path + " holds no glyphs";
        return false;
    }
    glyphs.resize(95);   // a short file leaves the rest blank

    // The baseline is the foot of 'H', the cap height its top; the descent is the deepest
    // of the letters that hang below the line.
    StrokeFont loaded;
    int baseline = 9, capTop = -12;
    const StrokeGlyph& h = glyphs['H' - 32];
    if (!h.points.empty()) {
        baseline = capTop = h.points[0].y;
        for (const StrokeGlyph::Point& p : h.points) {
            baseline = std::max(baseline, p.y);
            capTop = std::min(capTop, p.y);
        }
    }
    int lowest = baseline;
    for (char c : {'g', 'j', 'p', 'q', 'y'})
        for (const StrokeGlyph::Point& p : glyphs[c - 32].points) lowest = std::max(lowest, p.y);
    loaded.capHeight = std::max(1, baseline - capTop);
    loaded.descent = lowest - baseline;
    for (StrokeGlyph& glyph : glyphs)
        for (StrokeGlyph::Point& p : glyph.points) p.y -= baseline;
    loaded.glyphs = std::move(glyphs);
    font = std::move(loaded);
    return true;
}

namespace {

void ReportMissing(const std::string& reason, const char* package)
{
    static bool reported[2] = {false, false};
    bool& once = reported[package[0] == 'c' ? 0 : 1];
    if (once) return;
    once = true;
    std::fprintf(stderr, "kaleidon: %s; install the Debian package %s for the proper fonts "
                 "(using plain stand-ins meanwhile)\n", reason.c_str(), package);
}

BitmapFont StandInBitmapFont(int height)
{
    BitmapFont font;
    font.width = 8;
    font.height = height;
    font.rows.assign(256 * static_cast<size_t>(height), 0);
    for (int code = 0; code < 256; ++code)
        if (!IsBlankCode(code)) DrawStandInGlyph(static_cast<uint8_t>(code), font.rows.data() + static_cast<size_t>(code) * height, height);
    return font;
}

// The Uni2 faces lack a few of the PC's picture characters (the card suits and smileys in
// 8 x 16, a few mathematical signs in 8 x 8); the same package's FullGreek face of the
// same style has most of them and fills those gaps. False (reported) when the main face
// cannot be used.
bool LoadComposedFont(const char* path, const char* supplement, int height, Cp437Glyphs& glyphs)
{
    std::string error;
    if (ReadPsfCp437(path, glyphs, error)) {
        if (glyphs.height == height) {
            Cp437Glyphs extra;
            std::string ignored;
            if (ReadPsfCp437(supplement, extra, ignored) && extra.height == height) {
                for (int code = 0; code < 256; ++code) {
                    if (glyphs.found[code] || !extra.found[code]) continue;
                    std::copy_n(extra.rows.begin() + code * height, height, glyphs.rows.begin() + code * height);
                    glyphs.found[code] = true;
                }
            }
            return true;
        }
        error = std::string(path) + " is not an 8 x " + std::to_string(height) + " font";
    }
    ReportMissing(error, "console-setup-linux");
    return false;
}

StrokeFont StandInStrokeFont()
{
    // A box per printable character, of capital height, on the baseline.
    StrokeFont font;
    font.glyphs.resize(95);
    for (size_t i = 1; i < font.glyphs.size(); ++i) {
        StrokeGlyph& g = font.glyphs[i];
        g.left = -8;
        g.right = 8;
        g.points = {{-5, 0, false}, {5, 0, true}, {5, -font.capHeight, true},
                    {-5, -font.capHeight, true}, {-5, 0, true}};
    }
    font.glyphs[0].left = -8;
    font.glyphs[0].right = 8;
    return font;
}

StrokeFont LoadStrokeOrStandIn(const char* path)
{
    StrokeFont font;
    std::string error;
    if (LoadHersheyFont(path, font, error)) return font;
    ReportMissing(error, "hershey-fonts-data");
    return StandInStrokeFont();
}

}  // namespace

namespace {

constexpr const char* kText16 = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
constexpr const char* kText16Supplement = "/usr/share/consolefonts/FullGreek-VGA16.psf.gz";
constexpr const char* kGraphics8 = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
constexpr const char* kGraphics8Supplement = "/usr/share/consolefonts/FullGreek-VGA8.psf.gz";

// A hash of the files' bytes as stored (compressed), in turn; 0 when one cannot be read.
uint64_t FilesKey(std::initializer_list<const char*> paths)
{
    uint64_t key = 0;
    std::vector<uint8_t> bytes;
    for (const char* path : paths) {
        std::FILE* file = std::fopen(path, "rb");
        if (!file) return 0;
        bytes.clear();
        std::array<uint8_t, 16384> chunk;
        size_t got = 0;
        while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0 && bytes.size() <= kMaxFontFileBytes)
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed || bytes.size() > kMaxFontFileBytes) return 0;
        key = ContentHash(bytes.data(), bytes.size(), key);
    }
    return key == 0 ? 1 : key;
}

// The copy built into the program of a font composed from files whose bytes give `key`.
bool BuiltinFont(const char* kind, uint64_t key, int height, BitmapFont& font)
{
    const BuiltinForm* form = key ? FindBuiltinForm(kind, key) : nullptr;
    if (!form || form->size != 2 + 256 * static_cast<size_t>(height) || form->bytes[1] != height ||
        form->bytes[0] == 0 || form->bytes[0] > 8)
        return false;
    font.width = form->bytes[0];
    font.height = height;
    font.rows.assign(form->bytes + 2, form->bytes + form->size);
    return true;
}

}  // namespace

uint64_t TextFontKey() { return FilesKey({kText16, kText16Supplement}); }

uint64_t GraphicsFontKey() { return FilesKey({kGraphics8, kGraphics8Supplement, kText16, kText16Supplement}); }

std::vector<uint8_t> FontFormBytes(const BitmapFont& font)
{
    std::vector<uint8_t> bytes(2 + font.rows.size());
    bytes[0] = static_cast<uint8_t>(font.width);
    bytes[1] = static_cast<uint8_t>(font.height);
    std::copy(font.rows.begin(), font.rows.end(), bytes.begin() + 2);
    return bytes;
}

bool ComposeTextFont8x16(BitmapFont& font)
{
    Cp437Glyphs glyphs;
    if (!LoadComposedFont(kText16, kText16Supplement, 16, glyphs)) {
        font = StandInBitmapFont(16);
        return false;
    }
    font = ToBitmapFont(glyphs);
    return true;
}

bool ComposeGraphicsFont8x8(BitmapFont& font)
{
    Cp437Glyphs glyphs;
    if (!LoadComposedFont(kGraphics8, kGraphics8Supplement, 8, glyphs)) {
        font = StandInBitmapFont(8);
        return false;
    }
    // The 8 x 8 faces draw most of the Greek letters and signs of E0h-EFh wrongly (their
    // tables send alpha to a sharp s, pi to a triple bar...): those, and whatever the faces
    // lack, are the 8 x 16 glyphs halved, each row pair merged.
    const BitmapFont& tall = TextFont8x16();
    if (tall.height == 16) {
        for (int code = 0; code < 256; ++code) {
            if (glyphs.found[code] && (code < 0xE0 || code > 0xEF)) continue;
            const uint8_t* source = tall.Glyph(static_cast<uint8_t>(code));
            for (int r = 0; r < 8; ++r) glyphs.rows[code * 8 + r] = source[2 * r] | source[2 * r + 1];
            glyphs.found[code] = true;
        }
    }
    font = ToBitmapFont(glyphs);
    return true;
}

// Composing a font means inflating and searching its files: at a start, where the text
// screen and the logo's text want both fonts, that was a good part of the program's own
// work. The copies the build made serve while the files are the ones it read.
const BitmapFont& TextFont8x16()
{
    static const BitmapFont font = [] {
        BitmapFont built;
        if (!BuiltinFont(kTextFontForm, TextFontKey(), 16, built)) ComposeTextFont8x16(built);
        return built;
    }();
    return font;
}

const BitmapFont& GraphicsFont8x8()
{
    static const BitmapFont font = [] {
        BitmapFont built;
        if (!BuiltinFont(kGraphicsFontForm, GraphicsFontKey(), 8, built)) ComposeGraphicsFont8x8(built);
        return built;
    }();
    return font;
}

// The small font wants single strokes and an open, plain shape: the Hershey simplex sans.
const StrokeFont& SmallStrokeFont()
{
    static const StrokeFont font = LoadStrokeOrStandIn("/usr/share/hershey-fonts/futural.jhf");
    return font;
}

const StrokeFont& TriplexStrokeFont()
{
    static const StrokeFont font = LoadStrokeOrStandIn("/usr/share/hershey-fonts/rowmant.jhf");
    return font;
}
