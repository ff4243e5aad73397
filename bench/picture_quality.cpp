// How close a picture is to its original: PSNR over all red, green and blue samples, and
// SSIM of the luma (0.299 R + 0.587 G + 0.114 B; SSIM was defined on gray pictures) with
// its usual 11 x 11 Gaussian window of sigma 1.5 and constants 0.01 and 0.03, over the
// windows that lie wholly inside. Both pictures are PNG files of the same size, in any
// colour type.
//
//     picture_quality ORIGINAL.png PICTURE.png     prints "PSNR SSIM", e.g. "34.12 0.912"
#include <png.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

bool ReadPng(const char* path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

double Psnr(const Picture& a, const Picture& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = static_cast<double>(a.rgb[i]) - b.rgb[i];
        sum += d * d;
    }
    const double mse = sum / static_cast<double>(a.rgb.size());
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Separable Gaussian blur of one plane, the window cut at the edges (only whole windows
// are scored below).
std::vector<double> Blur(const std::vector<double>& plane, int width, int height, const double* kernel)
{
    std::vector<double> across(plane.size()), result(plane.size());
    for (int y = 0; y < height; ++y)
        for (int x = 5; x < width - 5; ++x) {
            double s = 0;
            for (int k = -5; k <= 5; ++k) s += kernel[k + 5] * plane[static_cast<size_t>(y) * width + x + k];
            across[static_cast<size_t>(y) * width + x] = s;
        }
    for (int y = 5; y < height - 5; ++y)
        for (int x = 5; x < width - 5; ++x) {
            double s = 0;
            for (int k = -5; k <= 5; ++k) s += kernel[k + 5] * across[static_cast<size_t>(y + k) * width + x];
            result[static_cast<size_t>(y) * width + x] = s;
        }
    return result;
}

double Ssim(const Picture& a, const Picture& b)
{
    double kernel[11], total = 0;
    for (int k = -5; k <= 5; ++k) total += kernel[k + 5] = std::exp(-k * k / (2 * 1.5 * 1.5));
    for (double& k : kernel) k /= total;
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    const int w = a.width, h = a.height;
    const size_t n = static_cast<size_t>(w) * h;
    auto luma = [](const unsigned char* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
    std::vector<double> x(n), y(n), xx(n), yy(n), xy(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = luma(&a.rgb[3 * i]);
        y[i] = luma(&b.rgb[3 * i]);
        xx[i] = x[i] * x[i];
        yy[i] = y[i] * y[i];
        xy[i] = x[i] * y[i];
    }
    const auto mx = Blur(x, w, h, kernel), my = Blur(y, w, h, kernel);
    const auto sxx = Blur(xx, w, h, kernel), syy = Blur(yy, w, h, kernel), sxy = Blur(xy, w, h, kernel);
    double sum = 0;
    size_t count = 0;
    for (int row = 5; row < h - 5; ++row)
        for (int column = 5; column < w - 5; ++column) {
            const size_t i = static_cast<size_t>(row) * w + column;
            const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
            sum += ((2 * mx[i] * my[i] + c1) * (2 * cxy + c2)) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
            ++count;
        }
    return count ? sum / static_cast<double>(count) : 1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_quality ORIGINAL.png PICTURE.png\n");
        return 2;
    }
    Picture a, b;
    if (!ReadPng(argv[1], a) || !ReadPng(argv[2], b)) {
        std::fprintf(stderr, "picture_quality: cannot read the pictures\n");
        return 1;
    }
    if (a.width != b.width || a.height != b.height || a.width < 11 || a.height < 11) {
        std::fprintf(stderr, "picture_quality: the pictures differ in size or are too small\n");
        return 1;
    }
    std::printf("%.2f %.3f\n", Psnr(a, b), Ssim(a, b));
    return 0;
}
