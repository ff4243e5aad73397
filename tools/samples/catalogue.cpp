#include "samples/catalogue.h"

#include "samples/pictures.h"
#include "samples/plot_writer.h"

namespace {

SampleFile Gif(const char* name, const IndexedImage& image, bool version89a, bool interlaced, const std::string& comment = "")
{
    GifPicture gif;
    gif.width = image.width;
    gif.height = image.height;
    gif.version89a = version89a;
    gif.globalPalette = image.palette;
    gif.comment = comment;
    GifFrame frame;
    frame.image = image;
    frame.interlaced = interlaced;
    gif.frames.push_back(frame);
    return {name, EncodeGif(gif), ToRgb(image)};
}

// A test card with a landscape shown over it two seconds later, in a picture of its own
// with a local colour table. Card (32 entries) and landscape (128) fit in one palette of
// 256 together, so a viewer that merges the tables shows both in their own colours.
SampleFile TwoImageGif()
{
    IndexedImage card = ExactPalette(TestCard(640, 480, 16), 32);
    IndexedImage inset = Quantize(Landscape(320, 200, Light::Day), 128);
    GifPicture gif;
    gif.width = 640;
    gif.height = 480;
    gif.globalPalette = card.palette;
    gif.comment = "A test card, then a landscape over its middle.";
    GifFrame first;
    first.image = card;
    first.delay = 200;
    first.disposal = 1;
    GifFrame second;
    second.image = inset;
    second.localTable = true;
    second.left = 160;
    second.top = 140;
    gif.frames = {first, second};

    RgbImage screen = ToRgb(card);
    RgbImage shown = ToRgb(inset);
    for (int y = 0; y < inset.height; ++y)
        for (int x = 0; x < inset.width; ++x) screen.at(160 + x, 140 + y) = shown.at(x, y);
    return {"FRAMES.GIF", EncodeGif(gif), screen};
}

// An evening sky, then shaded balls drawn over it through a transparent colour. Both
// pictures share the global table: sky in entries 0..127, balls in 128..254, and 255 the
// transparent entry.
SampleFile TransparentGif()
{
    constexpr int kSkyColours = 128, kBallColours = 127;
    constexpr uint8_t kClear = 255;
    RgbImage sky = EveningSky(640, 400);
    std::vector<bool> mask;
    RgbImage balls = Balls(sky, &mask);
    // The balls' own colours only, so the quantizer spends no entries on the sky.
    RgbImage ballColours = balls;
    Rgb filler{};
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) {
            filler = balls.pixels[i];
            break;
        }
    for (size_t i = 0; i < mask.size(); ++i)
        if (!mask[i]) ballColours.pixels[i] = filler;
    IndexedImage skyIndexed = Quantize(sky, kSkyColours);
    IndexedImage ballsIndexed = Quantize(ballColours, kBallColours);

    std::vector<Rgb> palette = skyIndexed.palette;
    palette.resize(kSkyColours);
    palette.insert(palette.end(), ballsIndexed.palette.begin(), ballsIndexed.palette.end());
    palette.resize(256, Rgb{255, 0, 255});
    for (size_t i = 0; i < mask.size(); ++i)
        ballsIndexed.pixels[i] = mask[i] ? static_cast<uint8_t>(kSkyColours + ballsIndexed.pixels[i]) : kClear;
    skyIndexed.palette = ballsIndexed.palette = palette;

    GifPicture gif;
    gif.width = 640;
    gif.height = 400;
    gif.globalPalette = palette;
    GifFrame first;
    first.image = skyIndexed;
    first.delay = 100;
    first.disposal = 1;
    GifFrame second;
    second.image = ballsIndexed;
    second.transparent = kClear;
    second.disposal = 1;
    gif.frames = {first, second};

    RgbImage screen = ToRgb(skyIndexed);
    RgbImage shown = ToRgb(ballsIndexed);
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) screen.pixels[i] = shown.pixels[i];
    return {"BALLS.GIF", EncodeGif(gif), screen};
}

TgaOptions TgaLayout(bool rle, bool topDown, const char* id = "")
{
    TgaOptions options;
    options.rle = rle;
    options.topDown = topDown;
    options.id = id;
    return options;
}

JpegOptions JpegKind(bool gray, bool progressive)
{
    JpegOptions options;
    options.gray = gray;
    options.progressive = progressive;
    return options;
}

SampleFile Tga(const char* name, Bytes bytes, RgbImage expected) { return {name, std::move(bytes), std::move(expected)}; }

SampleFile Jpeg(const char* name, const RgbImage& image, JpegOptions options)
{
    RgbImage expected = options.gray ? ToRgb(ToGray(image)) : image;
    return {name, EncodeJpeg(image, options), expected};
}

}  // namespace

void MakeEachSample(const std::function<void(const SampleFile&)>& take)
{
    // GIF
    take(Gif("SPIRAL.GIF", Spiral(320, 200), false, false));
    take(Gif("PLASMA.GIF", Plasma(640, 480, PlasmaColours::Rainbow), true, false, "Sines added up, coloured round the rainbow."));
    take(Gif("MANDEL.GIF", Mandelbrot(1280, 1024, -0.65, 0, 3.4), true, true));
    take(Gif("SUNSET.GIF", Quantize(Landscape(800, 600, Light::Sunset), 256), true, false));
    take(TwoImageGif());
    take(TransparentGif());

    // PCX
    {
        IndexedImage bars = ExactPalette(TestCard(640, 480, 32), 256);
        take({"BARS8.PCX", EncodePcx8(bars), ToRgb(bars)});
        IndexedImage spiral = Spiral(640, 480);
        take({"SPIRAL16.PCX", EncodePcx16(spiral), ToRgb(spiral)});
        IndexedImage strings = StringArt(800, 600);
        take({"CARDIOID.PCX", EncodePcx1(strings), ToRgb(strings)});
        RgbImage hills = Landscape(1024, 768, Light::Day);
        take({"HILLS24.PCX", EncodePcx24(hills), hills});
    }

    // BMP
    {
        IndexedImage bars = ExactPalette(TestCard(320, 200, 6), 16);
        take({"BARS4.BMP", EncodeBmpIndexed(bars, 4, false), ToRgb(bars)});
        IndexedImage valley = Mandelbrot(800, 600, -0.7436, 0.1318, 0.006);
        take({"MANDEL8.BMP", EncodeBmpIndexed(valley, 8, false), ToRgb(valley)});
        RgbImage sunset = Landscape(1024, 768, Light::Sunset);
        take({"SUNSET24.BMP", EncodeBmp24(sunset, false), sunset});
        IndexedImage day = Quantize(Landscape(640, 400, Light::Day), 256);
        take({"TOPDOWN8.BMP", EncodeBmpIndexed(day, 8, true), ToRgb(day)});
    }

    // TGA
    {
        IndexedImage fire = Plasma(640, 480, PlasmaColours::Fire);
        take(Tga("FIRE8.TGA", EncodeTgaMapped(fire, TgaLayout(false, false)), ToRgb(fire)));
        IndexedImage spiral = Spiral(320, 200);
        take(Tga("SPIRALRL.TGA", EncodeTgaMapped(spiral, TgaLayout(true, false)), ToRgb(spiral)));
        RgbImage hills = ReduceTo15Bits(Landscape(640, 480, Light::Day));
        take(Tga("HILLS16.TGA", EncodeTgaTrue(hills, 16, TgaLayout(false, false)), hills));
        RgbImage sunset = Landscape(800, 600, Light::Sunset);
        take(Tga("SUNSET24.TGA", EncodeTgaTrue(sunset, 24, TgaLayout(false, false, "KALEIDON demo: sunset")), sunset));
        RgbImage bars = TestCard(1024, 768, 16);
        take(Tga("BARSRLE.TGA", EncodeTgaTrue(bars, 24, TgaLayout(true, true)), bars));
        RgbImage balls = Balls(EveningSky(640, 480), nullptr);
        take(Tga("BALLS32.TGA", EncodeTgaTrue(balls, 32, TgaLayout(false, false)), balls));
        IndexedImage chart = GrayChart(640, 480);
        take(Tga("GRAY8.TGA", EncodeTgaGray(chart, TgaLayout(false, false)), ToRgb(chart)));
        IndexedImage grayBars = ToGray(TestCard(320, 200, 8));
        take(Tga("GRAYRLE.TGA", EncodeTgaGray(grayBars, TgaLayout(true, true)), ToRgb(grayBars)));
    }

    // IFF
    {
        IndexedImage hills = Quantize(Landscape(640, 400, Light::Day), 32);
        take({"HILLS5.IFF", EncodeIlbm(hills, true), ToRgb(hills)});
        IndexedImage fire = Plasma(320, 200, PlasmaColours::Fire);
        take({"FIRE.LBM", EncodePbm(fire, true), ToRgb(fire)});
    }

    // PNG
    {
        IndexedImage sunset = Quantize(Landscape(800, 600, Light::Sunset), 256);
        take({"SUNSET8.PNG", EncodePngIndexed(sunset, 8, false), ToRgb(sunset)});
        IndexedImage spiral = Spiral(640, 480);
        take({"SPIRAL4.PNG", EncodePngIndexed(spiral, 4, true), ToRgb(spiral)});
        // Shaded balls over an evening sky that fades out toward the bottom: the balls
        // opaque, the sky ever more transparent. What is shown is the sky laid over the
        // background; the expected picture is the colours as stored.
        std::vector<bool> mask;
        RgbImage balls = Balls(EveningSky(640, 480), &mask);
        std::vector<uint8_t> alpha(mask.size());
        for (size_t i = 0; i < mask.size(); ++i)
            alpha[i] = mask[i] ? 255 : static_cast<uint8_t>(255 - 191 * static_cast<int>(i / 640) / 479);
        take({"BALLS.PNG", EncodePngRgba(balls, alpha), balls});
    }

    // TIFF and an EPS file with a TIFF preview
    {
        TiffOptions fax;
        fax.packBits = true;
        fax.whiteIsZero = true;
        fax.rowsPerStrip = 8;
        take({"CARDIOID.TIF", EncodeTiff1(StringArt(800, 600), fax), ToRgb(StringArt(800, 600))});
        IndexedImage spiral = Spiral(639, 480);
        take({"SPIRAL4.TIF", EncodeTiffPalette(spiral, 4, TiffOptions{}), ToRgb(spiral)});
        IndexedImage valley = Mandelbrot(640, 480, -0.7436, 0.1318, 0.006);
        take({"MANDEL8.TIF", EncodeTiffPalette(valley, 8, TiffOptions{false, true, 32, false}), ToRgb(valley)});
        RgbImage sunset = Landscape(800, 600, Light::Sunset);
        take({"SUNSET24.TIF", EncodeTiffRgb(sunset, TiffOptions{false, false, 64, false}), sunset});
        RgbImage hills = Landscape(640, 480, Light::Day);
        take({"HILLSMM.TIF", EncodeTiffRgb(hills, TiffOptions{true, true, 16, false}), hills});
        IndexedImage preview = StringArt(320, 240);
        const std::string postscript = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 320 240\n"
                                       "newpath 20 20 moveto 300 220 lineto stroke showpage\n%%EOF\n";
        take({"PREVIEW.EPS", EncodeEpsWithPreview(postscript, EncodeTiff1(preview, TiffOptions{})), ToRgb(preview)});
    }

    // Two-colour: GEM IMG and MacPaint
    {
        IndexedImage letter = LetterPage(1728, 2200);
        take({"LETTER.IMG", EncodeGemImg(letter), ToRgb(letter)});
        IndexedImage figure = StringArt(576, 720);
        take({"CARDIOID.MAC", EncodeMacPaint(figure), ToRgb(figure)});
    }

    // HP-GL: a plotter program, drawn by the reader (no picture to compare)
    take({"DEMO.PLT", EncodeDemoPlot(), RgbImage(1, 1, {255, 255, 255})});

    // JPEG
    take(Jpeg("LANDSCAP.JPG", Landscape(1280, 960, Light::Sunset), JpegKind(false, false)));
    take(Jpeg("GRAYHILL.JPG", Landscape(640, 480, Light::Day), JpegKind(true, false)));
    take(Jpeg("PROGRESS.JPG", Balls(EveningSky(800, 600), nullptr), JpegKind(false, true)));
}

std::string DemoReadme()
{
    const char* lines[] = {
        "KALEIDON demo pictures",
        "",
        "The build draws these pictures so that there is something to look at on the",
        "first run. Each file shows one of the ways a format can be stored:",
        "",
        "  GIF  SPIRAL (GIF87a, 16 colours), PLASMA, MANDEL (interlaced, 1280 x 1024),",
        "       SUNSET, FRAMES (two pictures), BALLS (the second one transparent)",
        "  PCX  BARS8 (256 colours), SPIRAL16 (four planes), CARDIOID (black and white),",
        "       HILLS24 (24-bit colour in three planes)",
        "  BMP  BARS4 (4-bit), MANDEL8 (8-bit), SUNSET24 (24-bit),",
        "       TOPDOWN8 (8-bit, stored top row first)",
        "  TGA  FIRE8 (colour map), SPIRALRL (colour map, run-length), HILLS16 (16-bit),",
        "       SUNSET24, BARSRLE (24-bit run-length), BALLS32 (32-bit), GRAY8, GRAYRLE",
        "  JPG  LANDSCAP (1280 x 960), GRAYHILL (gray), PROGRESS (progressive)",
        "  IFF  HILLS5 (ILBM, five bit planes), FIRE.LBM (PBM, a byte per pixel)",
        "  PNG  SUNSET8 (256 colours), SPIRAL4 (16 colours, interlaced),",
        "       BALLS (true colour, the sky fading out through its alpha channel)",
        "  TIF  CARDIOID (two-colour, PackBits), SPIRAL4 (16 colours), MANDEL8 (256),",
        "       SUNSET24 (24-bit), HILLSMM (24-bit, big-endian)",
        "  EPS  PREVIEW (PostScript with a two-colour TIFF preview)",
        "  IMG  LETTER (a scanned letter page, 1728 x 2200, two colours)",
        "  MAC  CARDIOID (a MacPaint drawing, 576 x 720)",
        "  PLT  DEMO (an HP-GL plot of lines, arcs, circles and labels, five pens)",
        "",
        "Enter views the picture under the cursor; Space marks pictures for a slide show,",
        "A lays the marked ones out as an array. Esc leaves a picture and the program.",
    };
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

SampleFile MakeLogo(bool vesa)
{
    IndexedImage logo = vesa ? Logo(640, 480, true) : Logo(320, 200, false);
    GifPicture gif;
    gif.width = logo.width;
    gif.height = logo.height;
    gif.globalPalette = logo.palette;
    GifFrame frame;
    frame.image = logo;
    gif.frames.push_back(frame);
    return {vesa ? "KALEIDON.LGO" : "KALEIDON.LGX", EncodeGif(gif), ToRgb(logo)};
}
