#include "platform/config.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

PlatformConfig current;

std::string Trim(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

bool ParseUnsigned(const std::string& text, int base, uint64_t limit, uint64_t& value)
{
    if (text.empty() || text.size() > 12) return false;
    uint64_t result = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        result = result * base + digit;
        if (result > limit) return false;
    }
    value = result;
    return true;
}

bool ParseVesa(const std::string& text, PlatformConfig& config, std::string& error)
{
    std::string value = Trim(text);
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    if (lower == "none") {
        config.vesaPresent = false;
        config.vesaModes.clear();
        return true;
    }
    static constexpr uint16_t kKnown[] = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107};
    std::vector<uint16_t> modes;
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        std::string item = Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (item.size() > 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) item = item.substr(2);
        uint64_t mode = 0;
        if (!ParseUnsigned(item, 16, 0xFFFF, mode) ||
            std::find(std::begin(kKnown), std::end(kKnown), mode) == std::end(kKnown)) {
            error = "KALEIDON_VESA: \"" + item + "\" is not a VESA mode of 100 to 107 (hex); "
                    "give a list such as 101,100,103 or none";
            return false;
        }
        if (std::find(modes.begin(), modes.end(), mode) != modes.end()) {
            error = "KALEIDON_VESA: mode " + item + " is listed twice";
            return false;
        }
        modes.push_back(static_cast<uint16_t>(mode));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    config.vesaPresent = true;
    config.vesaModes = modes;
    return true;
}

bool ParseDrives(const std::string& text, PlatformConfig& config, std::string& error)
{
    std::vector<DriveMapping> drives;
    size_t start = 0;
    std::string value = text;
    while (start < value.size()) {
        size_t semicolon = value.find(';', start);
        std::string item = Trim(value.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        start = semicolon == std::string::npos ? value.size() : semicolon + 1;
        if (item.empty()) continue;
        if (item.size() < 3 || item[1] != '=' || !std::isalpha(static_cast<unsigned char>(item[0]))) {
            error = "KALEIDON_DRIVES: \"" + item + "\" is not of the form LETTER=/host/folder";
            return false;
        }
        DriveMapping drive;
        drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
        drive.hostFolder = item.substr(2);
        if (drive.hostFolder.empty() || drive.hostFolder[0] != '/') {
            error = std::string("KALEIDON_DRIVES: drive ") + drive.letter +
                    " must map to an absolute host folder, not \"" + drive.hostFolder + "\"";
            return false;
        }
        while (drive.hostFolder.size() > 1 && drive.hostFolder.back() == '/') drive.hostFolder.pop_back();
        for (const DriveMapping& other : drives) {
            if (other.letter == drive.letter) {
                error = std::string("KALEIDON_DRIVES: drive ") + drive.letter + " is mapped twice";
                return false;
            }
        }
        drives.push_back(drive);
    }
    if (drives.empty()) {
        error = "KALEIDON_DRIVES: no drive is mapped; give for example C=/";
        return false;
    }
    std::sort(drives.begin(), drives.end(),
              [](const DriveMapping& a, const DriveMapping& b) { return a.letter < b.letter; });
    config.drives = drives;
    return true;
}

bool ParseDriveSpace(const std::string& text, PlatformConfig& config, std::string& error)
{
    std::vector<DriveSpace> spaces;
    size_t start = 0;
    while (start < text.size()) {
        size_t semicolon = text.find(';', start);
        std::string item = Trim(text.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        start = semicolon == std::string::npos ? text.size() : semicolon + 1;
        if (item.empty()) continue;
        uint64_t bytes = 0;
        if (item.size() < 3 || item[1] != '=' || !std::isalpha(static_cast<unsigned char>(item[0])) ||
            !ParseUnsigned(Trim(item.substr(2)), 10, 0x7FFFFFFF, bytes)) {
            error = "KALEIDON_DRIVE_FREE: \"" + item + "\" is not of the form LETTER=BYTES (0 to 2147483647)";
            return false;
        }
        DriveSpace space;
        space.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
        space.freeBytes = static_cast<uint32_t>(bytes);
        for (const DriveSpace& other : spaces) {
            if (other.letter == space.letter) {
                error = std::string("KALEIDON_DRIVE_FREE: drive ") + space.letter + " is given twice";
                return false;
            }
        }
        spaces.push_back(space);
    }
    config.driveSpace = spaces;
    return true;
}

bool ParseFlag(const char* name, const std::string& text, bool& flag, std::string& error)
{
    std::string value = Trim(text);
    if (value == "0") flag = false;
    else if (value == "1") flag = true;
    else {
        error = std::string(name) + ": \"" + value + "\" is neither 0 nor 1";
        return false;
    }
    return true;
}

bool ParseLpt(const char* name, const std::string& text, std::string& target, std::string& error)
{
    if (text.empty()) {
        error = std::string(name) + ": empty; give a file path, |command, offline or paperout";
        return false;
    }
    if (text[0] == '|' && Trim(text.substr(1)).empty()) {
        error = std::string(name) + ": \"|\" names no command";
        return false;
    }
    target = text;
    return true;
}

}  // namespace

bool ParsePlatformConfig(const char* (*lookup)(const char* name), PlatformConfig& config, std::string& error)
{
    config = PlatformConfig{};
    if (const char* value = lookup("KALEIDON_DISPLAY")) {
        std::string display = Trim(value);
        if (display == "window") config.display = DisplayKind::window;
        else if (display == "terminal") config.display = DisplayKind::terminal;
        else if (display == "headless") config.display = DisplayKind::headless;
        else {
            error = "KALEIDON_DISPLAY: \"" + display + "\" is none of window, terminal and headless";
            return false;
        }
        config.displayChosen = true;
    }
    if (const char* value = lookup("KALEIDON_SCRIPT")) config.scriptPath = value;
    if (const char* value = lookup("KALEIDON_SNAPSHOTS")) config.snapshotDir = value;
    if (const char* value = lookup("KALEIDON_TRACE")) config.tracePath = value;
    if (const char* value = lookup("KALEIDON_VESA"); value && !ParseVesa(value, config, error)) return false;
    if (const char* value = lookup("KALEIDON_XMS_KB")) {
        uint64_t kb = 0;
        if (!ParseUnsigned(Trim(value), 10, 65535, kb)) {
            error = std::string("KALEIDON_XMS_KB: \"") + value + "\" is not a number of kilobytes from 0 to 65535";
            return false;
        }
        config.xmsKb = static_cast<uint32_t>(kb);
    }
    if (const char* value = lookup("KALEIDON_DRIVES"); value && !ParseDrives(value, config, error)) return false;
    if (const char* value = lookup("KALEIDON_DRIVE_FREE"); value && !ParseDriveSpace(value, config, error)) return false;
    if (const char* value = lookup("KALEIDON_LPT1"); value && !ParseLpt("KALEIDON_LPT1", value, config.lpt[0], error)) return false;
    if (const char* value = lookup("KALEIDON_LPT2"); value && !ParseLpt("KALEIDON_LPT2", value, config.lpt[1], error)) return false;
    if (const char* value = lookup("KALEIDON_CLOCK")) {
        std::string clock = Trim(value);
        if (clock == "real") config.realClock = true;
        else if (clock == "virtual") config.realClock = false;
        else {
            error = "KALEIDON_CLOCK: \"" + clock + "\" is neither real nor virtual";
            return false;
        }
    }
    if (const char* value = lookup("KALEIDON_SOUND"); value && !ParseFlag("KALEIDON_SOUND", value, config.sound, error)) return false;
    if (const char* value = lookup("KALEIDON_MOUSE"); value && !ParseFlag("KALEIDON_MOUSE", value, config.mousePresent, error)) return false;
    if (const char* value = lookup("KALEIDON_TERMINAL_GRAPHICS")) {
        std::string graphics = Trim(value);
        if (graphics == "sixel") config.terminalGraphics = TerminalGraphics::sixel;
        else if (graphics == "kitty") config.terminalGraphics = TerminalGraphics::kitty;
        else if (graphics == "blocks") config.terminalGraphics = TerminalGraphics::blocks;
        else {
            error = "KALEIDON_TERMINAL_GRAPHICS: \"" + graphics + "\" is none of sixel, kitty and blocks";
            return false;
        }
    }
    return true;
}

const PlatformConfig& Config() { return current; }
PlatformConfig& MutableConfig() { return current; }
