#include "readers/file_types.h"

#include <cctype>
#include <cstring>

#include "platform/dos.h"

namespace {

struct DispatchRule {
    const char* text;
    ReaderChoice reader;
    ImageKind kind;
};

// The order matters: a name is given to the first rule whose text it contains.
constexpr DispatchRule kRules[] = {
    {".PCX", ReaderChoice::Pcx, ImageKind::PcxColour},
    {".IM", ReaderChoice::GemImg, ImageKind::GemImg},
    {".MAC", ReaderChoice::MacPaint, ImageKind::MacPaint},
    {".TIF", ReaderChoice::Tiff, ImageKind::TiffMono},
    {".EPS", ReaderChoice::Tiff, ImageKind::TiffMono},
    {".IFF", ReaderChoice::Iff, ImageKind::Iff},
    {".LBM", ReaderChoice::Iff, ImageKind::Iff},
    {".PLT", ReaderChoice::Hpgl, ImageKind::Hpgl},
    {".HPG", ReaderChoice::Hpgl, ImageKind::Hpgl},
    {".TXT", ReaderChoice::Text, ImageKind::TextFile},
    {".BAT", ReaderChoice::Text, ImageKind::TextFile},
    {".LIS", ReaderChoice::Text, ImageKind::TextFile},
    {".DOC", ReaderChoice::Text, ImageKind::TextFile},
    {".ME", ReaderChoice::Text, ImageKind::TextFile},
    {".KNX", ReaderChoice::Text, ImageKind::TextFile},
    {".C", ReaderChoice::Text, ImageKind::TextFile},
    {".ASM", ReaderChoice::Text, ImageKind::TextFile},
    {".H", ReaderChoice::Text, ImageKind::TextFile},
    {".ASC", ReaderChoice::Text, ImageKind::TextFile},
    {".1ST", ReaderChoice::Text, ImageKind::TextFile},
    {".ANS", ReaderChoice::Text, ImageKind::TextFile},
    {".DIZ", ReaderChoice::Text, ImageKind::TextFile},
    {".INI", ReaderChoice::Text, ImageKind::TextFile},
    {".BAK", ReaderChoice::Text, ImageKind::TextFile},
    {"CONFIG.SYS", ReaderChoice::Text, ImageKind::TextFile},
    {".GIF", ReaderChoice::Gif, ImageKind::Gif},
    {".BMP", ReaderChoice::Bmp, ImageKind::Bmp},
    {".TGA", ReaderChoice::Tga, ImageKind::Tga},
    {".JPG", ReaderChoice::Jpeg, ImageKind::Jpeg},
    // Today's photo.jpeg and photo.jfif, whose 8.3 aliases end in .JPE and .JFI.
    {".JPE", ReaderChoice::Jpeg, ImageKind::Jpeg},
    {".JFI", ReaderChoice::Jpeg, ImageKind::Jpeg},
    // Last, so that no name another rule took before changes reader.
    {".PNG", ReaderChoice::Png, ImageKind::Png},
};

// Names handed over are at most a DOS path (index pages hand over whole paths); anything
// longer is tested on its first part.
constexpr size_t kNameBytes = kDosPathBytes;

}  // namespace

FileDispatch DispatchFile(const char* name)
{
    char upper[kNameBytes] = {};
    for (size_t i = 0; name && name[i] && i + 1 < sizeof upper; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    for (const DispatchRule& rule : kRules)
        if (std::strstr(upper, rule.text)) return FileDispatch{rule.reader, rule.kind};
    return FileDispatch{ReaderChoice::NotSupported, ImageKind::None};
}
