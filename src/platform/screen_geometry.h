// Where the emulated screen sits in a front end's area (the window's pixels, the terminal's
// pixels or cells), and how a point of that area becomes the mouse driver's coordinates and
// back. Shared by the window and the terminal.
#pragma once

struct ShownRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of the screen's shape that fits the area, centred: the screen is
// scaled without distortion and the rest of the area is left black.
ShownRect FitScreen(int areaWidth, int areaHeight, int screenWidth, int screenHeight);

// Full screen: the screen enlarged by the largest whole factor that fits the area, centred,
// so every screen pixel becomes the same square of area pixels; when not even the screen's
// own size fits, FitScreen's scaling.
ShownRect FitScreenWhole(int areaWidth, int areaHeight, int screenWidth, int screenHeight);

// A point of the area to a screen pixel. Points beyond the shown rectangle stick to the
// nearest edge pixel, so a pointer dragged over the black border stays on the screen.
void AreaToScreenPixel(const ShownRect& shown, int screenWidth, int screenHeight, int areaX,
                       int areaY, int* pixelX, int* pixelY);

// One axis between screen pixels and the driver's coordinates, whose range
// [minimum, maximum] the program chooses. Both answers are clamped to their range.
int PixelToDriver(int pixel, int screenSize, int minimum, int maximum);
int DriverToPixel(int coordinate, int screenSize, int minimum, int maximum);
