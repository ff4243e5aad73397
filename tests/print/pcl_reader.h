// Reads a PCL byte stream the way the printers do, for comparing what a print job sent:
// escape sequences split into single commands ("*b2M", "&a+1800V"), the data of raster
// transfers, form feeds, and the raster rows decoded (compression mode 2 unpacked) into
// one bit row per plane.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pcl {

struct Command {
    std::string text;               // "*rB", "*b12W", "FF", or "byte 41" for a stray byte
    std::vector<uint8_t> data;      // the bytes of a raster transfer
};

// PCL compression mode 2 as a printer undoes it: 0..127 copy n + 1 bytes, 129..255 repeat
// the next byte 257 - n times, 128 does nothing. `ok` false when the data end inside a run.
inline std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, bool* ok = nullptr)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    bool good = true;
    while (i < packed.size()) {
        const int c = packed[i++];
        if (c < 128) {
            if (i + static_cast<size_t>(c) + 1 > packed.size()) {
                good = false;
                break;
            }
            out.insert(out.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i) + c + 1);
            i += static_cast<size_t>(c) + 1;
        } else if (c > 128) {
            if (i >= packed.size()) {
                good = false;
                break;
            }
            out.insert(out.end(), static_cast<size_t>(257 - c), packed[i++]);
        }
    }
    if (ok) *ok = good;
    return out;
}

// Splits the stream into commands. An escape sequence of the parameterised form is ESC, a
// parameterised character (! to /), a group character (` to ~), then values each ended by
// a parameter character, lower case while more follow, upper case at the end.
inline std::vector<Command> Read(const std::string& stream)
{
    std::vector<Command> commands;
    size_t i = 0;
    auto byte = [&](size_t at) { return static_cast<unsigned char>(stream[at]); };
    while (i < stream.size()) {
        const unsigned char c = byte(i);
        if (c == 0x0C) {
            commands.push_back({"FF", {}});
            ++i;
            continue;
        }
        if (c != 0x1B || i + 2 >= stream.size()) {
            char text[16];
            std::snprintf(text, sizeof text, "byte %02X", c);
            commands.push_back({text, {}});
            ++i;
            continue;
        }
        const std::string prefix = stream.substr(i + 1, 2);
        i += 3;
        for (;;) {
            std::string value;
            while (i < stream.size() && (std::isdigit(byte(i)) || byte(i) == '+' || byte(i) == '-' || byte(i) == '.'))
                value += stream[i++];
            if (i >= stream.size()) {
                commands.push_back({prefix + value + "?", {}});
                break;
            }
            const char parameter = stream[i++];
            const bool last = std::isupper(static_cast<unsigned char>(parameter)) != 0;
            const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(parameter)));
            Command command{prefix + value + upper, {}};
            if (prefix == "*b" && (upper == 'W' || upper == 'V')) {
                const size_t count = static_cast<size_t>(std::stoi(value));
                const size_t available = count < stream.size() - i ? count : stream.size() - i;
                command.data.assign(stream.begin() + static_cast<long>(i), stream.begin() + static_cast<long>(i + available));
                i += available;
            }
            commands.push_back(command);
            if (last) break;
        }
    }
    return commands;
}

// The page as the printer builds it: the commands up to the start of raster graphics
// ("*r1A"), the rows (each a list of unpacked planes), and the commands after the last row.
struct Page {
    std::vector<std::string> setup;
    std::vector<std::vector<std::vector<uint8_t>>> rows;
    std::vector<std::string> end;
    bool wellFormed = true;     // every packed row unpacked exactly
};

inline Page Decode(const std::string& stream)
{
    Page page;
    int compression = 0;
    std::vector<std::vector<uint8_t>> planes;
    bool started = false;
    for (const Command& command : Read(stream)) {
        const std::string& t = command.text;
        const bool raster = t.size() > 2 && t.compare(0, 2, "*b") == 0 && (t.back() == 'W' || t.back() == 'V');
        if (t.size() > 2 && t.compare(0, 2, "*b") == 0 && t.back() == 'M') compression = std::stoi(t.substr(2));
        if (!raster) {
            (started ? page.end : page.setup).push_back(t);
            if (t == "*r1A") started = true;
            else if (started && !planes.empty()) page.wellFormed = false;   // inside a row
            continue;
        }
        if (!started) page.wellFormed = false;   // a row before raster graphics began
        if (!page.end.empty()) page.wellFormed = false;   // rows after the end of the page
        bool ok = true;
        std::vector<uint8_t> plane = compression == 2 ? Unpack(command.data, &ok) : command.data;
        if (!ok) page.wellFormed = false;
        planes.push_back(plane);
        if (t.back() == 'W') {
            page.rows.push_back(planes);
            planes.clear();
        }
    }
    if (!planes.empty()) page.wellFormed = false;   // a row left open
    return page;
}

// Dot `x` of a bit row: the most significant bit of byte 0 is dot 0.
inline bool Dot(const std::vector<uint8_t>& plane, int x)
{
    const size_t at = static_cast<size_t>(x / 8);
    return at < plane.size() && (plane[at] >> (7 - x % 8) & 1) != 0;
}

}  // namespace pcl
