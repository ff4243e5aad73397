#include "platform/screen_geometry.h"

#include <algorithm>
#include <cstdint>

namespace {

int64_t Clamp64(int64_t value, int64_t low, int64_t high) { return std::max(low, std::min(value, high)); }

}  // namespace

ShownRect FitScreen(int areaWidth, int areaHeight, int screenWidth, int screenHeight)
{
    ShownRect shown;
    if (areaWidth <= 0 || areaHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return shown;
    int64_t aw = areaWidth, ah = areaHeight, sw = screenWidth, sh = screenHeight;
    if (aw * sh <= ah * sw) {
        // The width decides; bands above and below.
        shown.w = areaWidth;
        shown.h = static_cast<int>(Clamp64((aw * sh + sw / 2) / sw, 1, ah));
    } else {
        shown.h = areaHeight;
        shown.w = static_cast<int>(Clamp64((ah * sw + sh / 2) / sh, 1, aw));
    }
    shown.x = (areaWidth - shown.w) / 2;
    shown.y = (areaHeight - shown.h) / 2;
    return shown;
}

ShownRect FitScreenWhole(int areaWidth, int areaHeight, int screenWidth, int screenHeight)
{
    if (areaWidth <= 0 || areaHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return {};
    int factor = std::min(areaWidth / screenWidth, areaHeight / screenHeight);
    if (factor < 1) return FitScreen(areaWidth, areaHeight, screenWidth, screenHeight);
    ShownRect shown;
    shown.w = screenWidth * factor;
    shown.h = screenHeight * factor;
    shown.x = (areaWidth - shown.w) / 2;
    shown.y = (areaHeight - shown.h) / 2;
    return shown;
}

void AreaToScreenPixel(const ShownRect& shown, int screenWidth, int screenHeight, int areaX,
                       int areaY, int* pixelX, int* pixelY)
{
    auto axis = [](int point, int start, int length, int size) {
        if (length <= 0 || size <= 0) return 0;
        int64_t offset = Clamp64(static_cast<int64_t>(point) - start, 0, length - 1);
        // The screen pixel under the centre of the window pixel.
        return static_cast<int>(Clamp64((2 * offset + 1) * size / (2 * int64_t{length}), 0, size - 1));
    };
    *pixelX = axis(areaX, shown.x, shown.w, screenWidth);
    *pixelY = axis(areaY, shown.y, shown.h, screenHeight);
}

int PixelToDriver(int pixel, int screenSize, int minimum, int maximum)
{
    int64_t span = static_cast<int64_t>(maximum) - minimum + 1;
    if (span <= 0 || screenSize <= 0) return minimum;
    int64_t p = Clamp64(pixel, 0, screenSize - 1);
    return static_cast<int>(minimum + p * span / screenSize);
}

int DriverToPixel(int coordinate, int screenSize, int minimum, int maximum)
{
    int64_t span = static_cast<int64_t>(maximum) - minimum + 1;
    if (span <= 0 || screenSize <= 0) return 0;
    int64_t offset = Clamp64(static_cast<int64_t>(coordinate) - minimum, 0, span - 1);
    return static_cast<int>(Clamp64(offset * screenSize / span, 0, screenSize - 1));
}
