#include "ui/host_names.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/dos.h"
#include "platform/fonts.h"

namespace {

// The code page byte of a code point, or '?' where the code page has none. Controls
// never reach the screen as such: they would show as their pictures at best.
char Cp437Of(char32_t code)
{
    if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
    if (code < 0x80) return '?';
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        if (Cp437ToUnicode(static_cast<uint8_t>(byte)) == code) return static_cast<char>(byte);
    return '?';
}

// The length of the UTF-8 sequence that starts with `lead` (0 for a byte no sequence
// starts with), and the bits the lead byte carries.
int SequenceLength(unsigned char lead, char32_t& bits)
{
    if (lead < 0x80) return bits = lead, 1;
    if (lead >= 0xC2 && lead < 0xE0) return bits = lead & 0x1F, 2;
    if (lead >= 0xE0 && lead < 0xF0) return bits = lead & 0x0F, 3;
    if (lead >= 0xF0 && lead < 0xF5) return bits = lead & 0x07, 4;
    return 0;
}

}  // namespace

std::string HostNameOnScreen(const char* hostName)
{
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(hostName);
    while (*p) {
        char32_t code = 0;
        int length = SequenceLength(*p, code);
        // A sequence cut short ends at the byte that broke it, which starts the next one.
        int complete = length > 0 ? 1 : 0;
        while (complete > 0 && complete < length && (p[complete] & 0xC0) == 0x80) {
            code = (code << 6) | (p[complete] & 0x3F);
            ++complete;
        }
        // Overlong forms, surrogates and code points past Unicode are no characters.
        bool valid = length > 0 && complete == length && !(length == 3 && code < 0x800) &&
                     !(length == 4 && (code < 0x10000 || code > 0x10FFFF)) && !(code >= 0xD800 && code <= 0xDFFF);
        out += valid ? Cp437Of(code) : '?';
        p += complete > 0 ? complete : 1;
    }
    return out;
}

std::string CutFromLeft(const std::string& text, size_t width)
{
    if (text.size() <= width) return text;
    constexpr char kCut[] = "...";
    constexpr size_t kCutChars = sizeof kCut - 1;
    if (width <= kCutChars) return text.substr(text.size() - width);
    return kCut + text.substr(text.size() - (width - kCutChars));
}

std::string LongNameOf(const char* dosName)
{
    std::string hostPath = DosHostPathOf(dosName);
    size_t slash = hostPath.rfind('/');
    std::string hostName = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    const char* base = dosName;
    for (const char* p = dosName; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    if (hostName.empty() || DosGetAttributes(dosName) < 0) return {};
    if (hostName.size() == std::strlen(base) &&
        std::equal(hostName.begin(), hostName.end(), base, [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
        return {};
    return hostName;
}
