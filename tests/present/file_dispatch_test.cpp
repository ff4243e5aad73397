// Which reader a file goes to, by the texts in its name.
#include <gtest/gtest.h>

#include "present/file_dispatch.h"

namespace {

TEST(FileDispatchTest, TheFirstTextFoundAnywhereInTheNameDecides)
{
    struct Case {
        const char* name;
        ReaderChoice reader;
        ImageKind kind;
    };
    const Case cases[] = {
        {"X.PCX", ReaderChoice::Pcx, ImageKind::PcxColour},
        {"X.IMG", ReaderChoice::GemImg, ImageKind::GemImg},
        {"X.IMA", ReaderChoice::GemImg, ImageKind::GemImg},     // ".IM" anywhere
        {"X.MAC", ReaderChoice::MacPaint, ImageKind::MacPaint},
        {"X.TIF", ReaderChoice::Tiff, ImageKind::TiffMono},
        {"X.EPS", ReaderChoice::Tiff, ImageKind::TiffMono},
        {"X.IFF", ReaderChoice::Iff, ImageKind::Iff},
        {"X.LBM", ReaderChoice::Iff, ImageKind::Iff},
        {"X.PLT", ReaderChoice::Hpgl, ImageKind::Hpgl},
        {"X.HPG", ReaderChoice::Hpgl, ImageKind::Hpgl},
        {"X.TXT", ReaderChoice::Text, ImageKind::TextFile},
        {"README.ME", ReaderChoice::Text, ImageKind::TextFile},
        {"X.KNX", ReaderChoice::Text, ImageKind::TextFile},
        {"X.COM", ReaderChoice::Text, ImageKind::TextFile},     // ".C" anywhere
        {"X.CFG", ReaderChoice::Text, ImageKind::TextFile},
        {"X.HLP", ReaderChoice::Text, ImageKind::TextFile},     // ".H"
        {"X.1ST", ReaderChoice::Text, ImageKind::TextFile},
        {"X.DIZ", ReaderChoice::Text, ImageKind::TextFile},
        {"X.INI", ReaderChoice::Text, ImageKind::TextFile},
        {"X.BAK", ReaderChoice::Text, ImageKind::TextFile},
        {"CONFIG.SYS", ReaderChoice::Text, ImageKind::TextFile},
        {"X.GIF", ReaderChoice::Gif, ImageKind::Gif},
        {"x.gif", ReaderChoice::Gif, ImageKind::Gif},           // compared in upper case
        {"X.BMP", ReaderChoice::Bmp, ImageKind::Bmp},
        {"X.TGA", ReaderChoice::Tga, ImageKind::Tga},
        {"X.JPG", ReaderChoice::Jpeg, ImageKind::Jpeg},
        {"X.PNG", ReaderChoice::Png, ImageKind::Png},
        {"x.png", ReaderChoice::Png, ImageKind::Png},
        {"X.DAT", ReaderChoice::NotSupported, ImageKind::None},
        {"X.SYS", ReaderChoice::NotSupported, ImageKind::None},
        {"X.JPE", ReaderChoice::Jpeg, ImageKind::Jpeg},          // photo.jpeg's alias
        {"HOL~K3P2.JFI", ReaderChoice::Jpeg, ImageKind::Jpeg},   // photo.jfif's alias
        {"GIF", ReaderChoice::NotSupported, ImageKind::None},
        {"", ReaderChoice::NotSupported, ImageKind::None},
        // Order: the earlier text wins wherever it stands in the name.
        {"A.PCX.GIF", ReaderChoice::Pcx, ImageKind::PcxColour},
        {"C:\\PICS.C\\A.GIF", ReaderChoice::Text, ImageKind::TextFile},
        {"C:\\MACS\\A.GIF", ReaderChoice::Gif, ImageKind::Gif},
        {"C:\\X.MAC\\A.GIF", ReaderChoice::MacPaint, ImageKind::MacPaint},
        // .PNG comes last: a name another text took keeps its reader.
        {"C:\\OLD.PNG\\A.GIF", ReaderChoice::Gif, ImageKind::Gif},
        {"C:\\OLD.PNG\\A.JPG", ReaderChoice::Jpeg, ImageKind::Jpeg},
        {"C:\\PICS.C\\A.PNG", ReaderChoice::Text, ImageKind::TextFile},
        {"C:\\OLD.PNG\\NOTES", ReaderChoice::Png, ImageKind::Png},
    };
    for (const Case& c : cases) {
        FileDispatch dispatch = DispatchFile(c.name);
        EXPECT_EQ(dispatch.reader, c.reader) << c.name;
        EXPECT_EQ(dispatch.kind, c.kind) << c.name;
    }
    EXPECT_EQ(DispatchFile(nullptr).reader, ReaderChoice::NotSupported);
}

}  // namespace
