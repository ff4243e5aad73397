#include "platform/window/window_map.h"

#include <algorithm>

namespace {

// The text screen (640 x 400) shown at twice its size.
constexpr int kPreferredWidth = 1280, kPreferredHeight = 800;
// Room left for the window manager's title bar, which the usable area does not count.
constexpr int kTitleBarAllowance = 40;

}  // namespace

WindowSize InitialWindowSize(int usableWidth, int usableHeight)
{
    int roomW = usableWidth, roomH = usableHeight - kTitleBarAllowance;
    // An unknown desktop (or one too small to matter) gets the preferred size.
    if (roomW <= 0 || roomH <= 0 || (roomW >= kPreferredWidth && roomH >= kPreferredHeight))
        return {kPreferredWidth, kPreferredHeight};
    ShownRect fit = FitScreen(roomW, roomH, kPreferredWidth, kPreferredHeight);
    // Each minimum applies separately, so in a tiny room the result may exceed it or lose the
    // shape.
    return {std::max(fit.w, 320), std::max(fit.h, 200)};
}

WindowSize WindowSizeForScreen(int usableWidth, int usableHeight, int screenWidth, int screenHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0) return InitialWindowSize(usableWidth, usableHeight);
    int roomW = usableWidth, roomH = usableHeight - kTitleBarAllowance;
    if (roomW <= 0 || roomH <= 0) {
        // At least the screen's own size, so the factor below cannot be 0 for an unknown desktop.
        roomW = std::max(kPreferredWidth, screenWidth);
        roomH = std::max(1024, screenHeight);
    }
    // For 320 x 200 in 1920 x 1080 usable, the limits are 6, 5 and 4, giving 1280 x 800. The inner
    // max lets screens wider than 1280 keep factor 1.
    int factor = std::min({roomW / screenWidth, roomH / screenHeight, std::max(1, kPreferredWidth / screenWidth)});
    if (factor >= 1) return {screenWidth * factor, screenHeight * factor};
    ShownRect fit = FitScreen(roomW, roomH, screenWidth, screenHeight);
    return {std::max(fit.w, 320), std::max(fit.h, 200)};
}
