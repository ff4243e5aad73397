// Set-up of the plot reader tests: the machine of the picture tests with the two-colour
// driver and the stroked fonts registered as start-up registers them, a plot drawn from a
// program text at the display size of the "Default HPGL size", and its black pixels.
#pragma once

#include <set>
#include <string>

#include "readers/hpgl.h"
#include "readers/hpgl_plot.h"
#include "readers/picture_fixture.h"

inline constexpr int kEnter = 13;

struct Pixel {
    int x, y;
    bool operator<(const Pixel& o) const { return y != o.y ? y < o.y : x < o.x; }
};

class PlotTest : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        // As start-up does: the two-colour driver and the stroked fonts.
        ASSERT_GE(BgiRegisterDriver(kBgiCga), 0);
        BgiRegisterFont(kSmallFont);
        BgiRegisterFont(kTriplexFont);
    }

    // Draws `program` with the display size of the "Default HPGL size" (the menu's first
    // item), the preview captured at its wait.
    PictureOutcome Plot(const std::string& program, int16_t hpglSize = kPaperA, int16_t weight = 1)
    {
        Settings.HpglSize = hpglSize;
        Settings.HpglLineWeight = weight;
        ImageHeader.kind = ImageKind::Hpgl;
        User().Key(kEnter);
        return ReadPicture(PlotFileView, Make("T.PLT", program));
    }

    // The black pixels of the stored bitmap.
    static std::set<Pixel> Black(const PictureOutcome& out)
    {
        std::set<Pixel> black;
        for (int y = 0; y < out.rows; ++y)
            for (int b = 0; b < out.rowBytes; ++b) {
                const uint8_t byte = out.At(b, y);
                if (byte == 0xFF) continue;
                for (int k = 0; k < 8; ++k)
                    if (!(byte & (0x80 >> k)) && b * 8 + k < out.header.monoWidth) black.insert({b * 8 + k, y});
            }
        return black;
    }

    static std::set<int> Rows(const std::set<Pixel>& pixels)
    {
        std::set<int> rows;
        for (const Pixel& p : pixels) rows.insert(p.y);
        return rows;
    }

    std::vector<uint8_t> store_;   // the bitmap at the preview's wait
};

