#include "display/palette_adjust.h"

#include "display/display_modes.h"
#include "platform/video.h"

namespace {

constexpr double kStep = 0.95;          // the multiplying keys
constexpr int kBrightnessStep = 5;
constexpr int kMaxComponent = 63;
constexpr double kRedWeight = 0.30, kGreenWeight = 0.59, kBlueWeight = 0.11;

uint8_t Down(uint8_t c) { return static_cast<uint8_t>(c * kStep); }

uint8_t Up(uint8_t c)
{
    int grown = static_cast<int>(c / kStep);
    return static_cast<uint8_t>(grown > kMaxComponent ? kMaxComponent : grown);
}

// Applies `change` to every component of the palette.
template <typename Change>
void EachComponent(ScreenPalette& palette, Change change)
{
    for (auto& entry : palette.rgb)
        for (uint8_t& c : entry) c = change(c);
}

}  // namespace

void ScaleComponents(ScreenPalette& palette, Components which, bool up)
{
    for (auto& entry : palette.rgb)
        for (int k = 0; k < 3; ++k)
            if (which == Components::All || static_cast<int>(which) == k) entry[k] = up ? Up(entry[k]) : Down(entry[k]);
}

void DimComponents(ScreenPalette& palette)
{
    EachComponent(palette, [](uint8_t c) { return static_cast<uint8_t>(c > kBrightnessStep ? c - kBrightnessStep : c); });
}

void BrightenComponents(ScreenPalette& palette)
{
    EachComponent(palette, [](uint8_t c) {
        int bright = c + kBrightnessStep;
        return static_cast<uint8_t>(bright > kMaxComponent ? kMaxComponent : bright);
    });
}

void InvertComponents(ScreenPalette& palette)
{
    // Components are kept within 0..63; anything else read from a file is clamped first so
    // the result stays a valid DAC value.
    EachComponent(palette, [](uint8_t c) { return static_cast<uint8_t>(kMaxComponent - (c > kMaxComponent ? kMaxComponent : c)); });
}

void GreyComponents(ScreenPalette& palette)
{
    for (auto& entry : palette.rgb) {
        double sum = kRedWeight * entry[0] + kGreenWeight * entry[1] + kBlueWeight * entry[2];
        int grey = static_cast<int>(sum);
        if (grey > kMaxComponent) grey = kMaxComponent;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(grey);
    }
}

void MakeGrey()
{
    if (DisplayState.mode == kMode107) {
        GreyComponents(WorkingPalette);
        LoadPalette(WorkingPalette);
        return;
    }
    // The adapter sums its own colour table to greys; reading it back keeps the working
    // palette what the screen shows.
    VideoSumToGray(0, 256);
    VideoGetDacBlock(0, 256, &WorkingPalette.rgb[0][0]);
}

