#include "present/index_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/run_status.h"
#include "platform/dos.h"
#include "writers/save_dialogue.h"

namespace {

const char* NamePart(const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    return base;
}

// The next word of the text: its whole length (0 at the end of the text), of which at
// most size - 1 characters are kept in `word`.
size_t NextWord(const char*& p, const char* end, char* word, size_t size)
{
    while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    size_t length = 0, kept = 0;
    while (p < end && !std::isspace(static_cast<unsigned char>(*p))) {
        if (kept + 1 < size) word[kept++] = *p;
        ++length;
        ++p;
    }
    word[kept] = '\0';
    return length;
}

// A whole decimal number of a few digits, else false.
bool SmallNumber(const char* word, int& value)
{
    if (!*word || std::strlen(word) > 4) return false;
    value = 0;
    for (const char* p = word; *p; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
        value = value * 10 + (*p - '0');
    }
    return true;
}

}  // namespace

PageFileType PageFileTypeNamed(const char* text)
{
    char upper[4] = {};
    for (int i = 0; i < 3 && text[i]; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (std::strlen(text) != 3) return PageFileType::None;
    if (!std::strcmp(upper, "GIF")) return PageFileType::Gif;
    if (!std::strcmp(upper, "BMP")) return PageFileType::Bmp;
    if (!std::strcmp(upper, "PCX")) return PageFileType::Pcx;
    if (!std::strcmp(upper, "JPG")) return PageFileType::Jpg;
    if (!std::strcmp(upper, "PNG")) return PageFileType::Png;
    return PageFileType::None;
}

PageFileType PageFileTypeForKey(char key)
{
    switch (std::tolower(static_cast<unsigned char>(key))) {
    case 'g': return PageFileType::Gif;
    case 'b': return PageFileType::Bmp;
    case 'j': return PageFileType::Jpg;
    case 'z': return PageFileType::Pcx;
    case 'n': return PageFileType::Png;
    default: return PageFileType::None;
    }
}

const char* PageFileTypeText(PageFileType type)
{
    switch (type) {
    case PageFileType::Gif: return "GIF";
    case PageFileType::Bmp: return "BMP";
    case PageFileType::Pcx: return "PCX";
    case PageFileType::Jpg: return "JPG";
    case PageFileType::Png: return "PNG";
    default: return "";
    }
}

void PageFileName(const char* prefix, int page, PageFileType type, char* name, size_t size)
{
    std::snprintf(name, size, "%s%02u.%s", prefix, static_cast<unsigned>(page), PageFileTypeText(type));
    for (char* p = name; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
}

bool PrefixNameValid(const char* prefix)
{
    const char* base = NamePart(prefix);
    const char* dot = std::strchr(base, '.');
    size_t length = dot ? static_cast<size_t>(dot - base) : std::strlen(base);
    return length >= 1 && length <= 6;
}

int PrefixDrive(const char* prefix)
{
    if (!prefix[0] || prefix[1] != ':' || !std::isalpha(static_cast<unsigned char>(prefix[0]))) return 0;
    return std::toupper(static_cast<unsigned char>(prefix[0])) - 'A' + 1;
}

bool WriteIndexFile(const char* pageName, const char* directory, int dimension, int count, int background,
                    const char (*names)[kFileNameBytes])
{
    char indexName[kSaveNameBytes + 8];
    IndexCompanionName(pageName, indexName, sizeof indexName);
    std::FILE* file = DosOpenFile(indexName, "wb");
    if (!file) {
        NoteUnattendedFailure(ExitStatus::CantCreate, ("ERROR creating index file " + std::string(indexName)).c_str());
        return false;
    }
    if (count > kIndexNames) count = kIndexNames;
    if (count < 0) count = 0;
    std::fprintf(file, "%s\r\n%d\r\n%d\r\n%d\r\n", directory, dimension, count, background);
    for (int i = 0; i < count; ++i) std::fprintf(file, "%s\r\n", names[i]);
    bool written = std::ferror(file) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written) NoteUnattendedFailure(ExitStatus::IoError, ("ERROR writing index file " + std::string(indexName)).c_str());
    return written;
}

bool ParseIndexText(const char* text, size_t length, const char* currentDirectory, IndexRecord& record)
{
    record = IndexRecord{};
    // Text has no zero bytes; a word cut at one would name something else.
    if (std::memchr(text, '\0', length)) return false;
    const char* p = text;
    const char* end = text + length;
    char word[kDosPathBytes];
    size_t wordLength = NextWord(p, end, word, sizeof word);
    if (wordLength == 0) return false;
    if (std::strchr(word, ':')) {
        if (wordLength >= sizeof record.directory) return false;
        std::snprintf(record.directory, sizeof record.directory, "%s", word);
        if (!NextWord(p, end, word, sizeof word)) return false;
    } else {
        if (std::strlen(currentDirectory) >= sizeof record.directory) return false;
        std::snprintf(record.directory, sizeof record.directory, "%s", currentDirectory);
    }
    int dimension = 0, count = 0, background = 0;
    if (!SmallNumber(word, dimension) || dimension < 2 || dimension > 12) return false;
    if (!NextWord(p, end, word, sizeof word) || !SmallNumber(word, count)) return false;
    if (!NextWord(p, end, word, sizeof word) || !SmallNumber(word, background) || background > 1) return false;
    record.dimension = dimension;
    record.background = background;
    // A page holds n^2 pictures at most, whatever the file claims.
    int wanted = count < dimension * dimension ? count : dimension * dimension;
    while (record.count < wanted && (wordLength = NextWord(p, end, word, sizeof word)) > 0) {
        if (wordLength < kFileNameBytes) std::memcpy(record.names[record.count], word, wordLength + 1);
        ++record.count;
    }
    return true;
}

bool ReadIndexFile(const char* name, const char* currentDirectory, IndexRecord& record)
{
    std::FILE* file = DosOpenFile(name, "rb");
    if (!file) return false;
    // An index is a few lines; a file far longer than 144 names can be is no index.
    constexpr size_t kMostBytes = 16384;
    std::string text;
    char chunk[1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() < kMostBytes) text.append(chunk, got);
    std::fclose(file);
    return ParseIndexText(text.data(), text.size(), currentDirectory, record);
}
