#include "platform/headless/script.h"

#include <cctype>
#include <cstdlib>

#include "platform/keyboard.h"

namespace {

struct NamedKey {
    const char* name;
    uint16_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", KeyCode::enter},       {"Esc", KeyCode::escape},         {"Space", KeyCode::space},
    {"Backspace", KeyCode::backspace}, {"Tab", KeyCode::tab},           {"Up", KeyCode::up},
    {"Down", KeyCode::down},         {"Left", KeyCode::left},          {"Right", KeyCode::right},
    {"Home", KeyCode::home},         {"End", KeyCode::end},            {"PgUp", KeyCode::pageUp},
    {"PgDn", KeyCode::pageDown},     {"Ins", KeyCode::insert},         {"Del", KeyCode::del},
    {"Alt-F8", KeyCode::altF8},      {"Alt-F9", KeyCode::altF9},       {"Alt-F10", KeyCode::altF10},
    {"Ctrl-Left", KeyCode::ctrlLeft}, {"Ctrl-Right", KeyCode::ctrlRight},
};

bool EqualNoCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return i == a.size() && !b[i];
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool ParseInt(const std::string& text, long minimum, long maximum, long& value)
{
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || parsed < minimum || parsed > maximum) return false;
    value = parsed;
    return true;
}

bool ParseButton(const std::string& word, uint8_t& buttons)
{
    if (word == "left") buttons = 1;
    else if (word == "right") buttons = 2;
    else if (word == "both") buttons = 3;
    else return false;
    return true;
}

bool SafeSnapshotName(const std::string& name)
{
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

}  // namespace

uint16_t ScriptKeyCode(const std::string& name)
{
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        return c > 32 && c < 127 ? KeyCodeForCharacter(name[0]) : 0;
    }
    for (const NamedKey& key : kNamedKeys)
        if (EqualNoCase(name, key.name)) return key.code;
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        long number = 0;
        if (ParseInt(name.substr(1), 1, 10, number)) return static_cast<uint16_t>((0x3A + number) << 8);
    }
    return 0;
}

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error)
{
    events.clear();
    size_t start = 0;
    int lineNumber = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();

        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        size_t commandEnd = line.find_first_of(" \t", first);
        std::string command = line.substr(first, commandEnd == std::string::npos ? std::string::npos : commandEnd - first);
        std::string rest = commandEnd == std::string::npos ? std::string() : line.substr(commandEnd + 1);

        auto fail = [&](const std::string& what) {
            error = "script line " + std::to_string(lineNumber) + ": " + what + " (\"" + line + "\")";
            return false;
        };
        ScriptEvent event;
        event.line = lineNumber;
        // Key and text lines keep every character, "#" included; other lines may end in a comment.
        if (command == "type") {
            if (rest.empty()) return fail("type needs the text to type");
            for (char c : rest) {
                unsigned char u = static_cast<unsigned char>(c);
                if (u < 32 || u > 126) return fail("type takes printable characters only");
                event.kind = ScriptEvent::Kind::key;
                event.key = c == ' ' ? KeyCode::space : KeyCodeForCharacter(c);
                events.push_back(event);
            }
            continue;
        }
        std::vector<std::string> words = Words(command == "key" ? rest : rest.substr(0, rest.find('#')));
        if (command == "key") {
            if (words.size() != 1) return fail("key takes one key name");
            event.kind = ScriptEvent::Kind::key;
            event.key = ScriptKeyCode(words[0]);
            if (!event.key) return fail("unknown key \"" + words[0] + "\"");
        } else if (command == "mouse") {
            long x = 0, y = 0;
            if (words.size() != 2 || !ParseInt(words[0], -32768, 32767, x) || !ParseInt(words[1], -32768, 32767, y))
                return fail("mouse takes two whole numbers X Y");
            event.kind = ScriptEvent::Kind::mouse;
            event.x = static_cast<int>(x);
            event.y = static_cast<int>(y);
        } else if (command == "click") {
            event.kind = ScriptEvent::Kind::click;
            if ((words.size() != 1 && words.size() != 3) || !ParseButton(words[0], event.buttons))
                return fail("click takes left, right or both, optionally followed by X Y");
            if (words.size() == 3) {
                long x = 0, y = 0;
                if (!ParseInt(words[1], -32768, 32767, x) || !ParseInt(words[2], -32768, 32767, y))
                    return fail("click position must be two whole numbers");
                event.hasPosition = true;
                event.x = static_cast<int>(x);
                event.y = static_cast<int>(y);
            }
        } else if (command == "press") {
            event.kind = ScriptEvent::Kind::press;
            if (words.size() != 1 || !ParseButton(words[0], event.buttons))
                return fail("press takes left, right or both");
        } else if (command == "release") {
            if (!words.empty()) return fail("release takes nothing");
            event.kind = ScriptEvent::Kind::release;
        } else if (command == "wait") {
            long ms = 0;
            if (words.size() != 1 || !ParseInt(words[0], 0, 86400000, ms))
                return fail("wait takes milliseconds, 0 to 86400000");
            event.kind = ScriptEvent::Kind::wait;
            event.milliseconds = static_cast<uint32_t>(ms);
        } else if (command == "sync") {
            if (!words.empty()) return fail("sync takes nothing");
            event.kind = ScriptEvent::Kind::sync;
        } else if (command == "snap") {
            if (words.size() != 1 || !SafeSnapshotName(words[0]))
                return fail("snap takes one name of letters, digits, '-', '_' and '.'");
            event.kind = ScriptEvent::Kind::snap;
            event.name = words[0];
        } else {
            return fail("unknown event \"" + command + "\"");
        }
        events.push_back(event);
    }
    return true;
}
