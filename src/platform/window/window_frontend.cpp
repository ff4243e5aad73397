// The SDL2 window (a module loaded when a window opens, window_loader.cpp): shows the emulated screen scaled to the window, turns host keys and
// mouse motion into BIOS keys and mouse driver state, and plays the speaker's tones.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/screen_image.h"
#include "platform/shown_screen.h"
#include "platform/video_state.h"
#include "platform/window/window_audio.h"
#include "platform/window/window_frame.h"
#include "platform/window/window_map.h"

namespace {

constexpr uint32_t kFrameMs = 16;        // at most about 60 pictures a second
constexpr uint32_t kSlowestFrameMs = 100;
constexpr uint32_t kBlinkMs = 250;       // the text cursor blinks at 2 Hz
constexpr uint32_t kAbortTestPumpMs = 4; // how often an abort test looks at the host's queue
constexpr uint32_t kDelaySliceMs = 10;
constexpr int kTextColumns = 80, kTextRows = 25;
// How many pumps a click's release waits at most for the program to see its press.
constexpr int kReleaseHoldPumps = 20;

// The colour a text cell's attribute writes with, through the attribute palette and the DAC.
uint32_t TextInkColour(const VideoState& v, int column, int row)
{
    size_t offset = (static_cast<size_t>(row) * kTextColumns + static_cast<size_t>(column)) * 2 + 1;
    if (offset >= v.textMemory.size()) return 0xFFFFFF;
    uint8_t attribute = v.textMemory[offset];
    size_t entry = static_cast<size_t>(v.paletteRegisters[attribute & 0x0F]) * 3;
    if (entry + 2 >= v.dac.size()) return 0xFFFFFF;
    auto eight = [](uint8_t c) { return static_cast<uint8_t>((c & 0x3F) * 255 / 63); };
    return PackRgb(eight(v.dac[entry]), eight(v.dac[entry + 1]), eight(v.dac[entry + 2]));
}

class WindowFrontEnd final : public FrontEnd {
public:
    ~WindowFrontEnd() override { Shutdown(); }

    bool Open(std::string& error);

    void InputRead(bool userWait) override
    {
        if (userWait || SDL_GetTicks() - lastPump_ >= kAbortTestPumpMs) Pump();
        PresentIfDue();
    }

    void InputIdle(bool userWait) override;
    void DelayStarted(uint32_t ms) override;

    void KeepAlive() override
    {
        // Called very often from busy code: the clock read decides, nothing else.
        if (SDL_GetTicks() - lastPump_ < kFrameMs) return;
        Pump();
        PresentIfDue();
    }

    void Speaker(uint32_t frequency) override
    {
        if (!open_ || !Config().sound) return;
        speaker_.Play(frequency);
    }

    void SetTitle(const std::string& fileName) override
    {
        if (!window_) return;
        std::string title = fileName.empty() ? "KALEIDON" : fileName + " - KALEIDON";
        SDL_SetWindowTitle(window_, title.c_str());
    }

    void Shutdown() override;

private:
    void ToggleFullScreen();
    void FollowScreenSize(const VideoState& v);
    ShownRect Place(int areaWidth, int areaHeight, int screenWidth, int screenHeight) const
    {
        return fullScreen_ ? FitScreenWhole(areaWidth, areaHeight, screenWidth, screenHeight)
                           : FitScreen(areaWidth, areaHeight, screenWidth, screenHeight);
    }

    void Pump();
    void Handle(const SDL_Event& event);
    void MoveMouse(int windowX, int windowY);
    void ShowHostCursor(bool show);
    void PresentIfDue(bool force = false);
    bool MakeTexture(int width, int height);
    static void DrawPointer(WindowFrame& frame, const VideoState& v, const MouseView& mouse);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    bool sdlStarted_ = false, open_ = false;

    ShownScreen shown_;
    WindowFrame frames_[2];        // without and with the text cursor
    bool frameReady_[2] = {false, false};
    int shownPhase_ = 0;
    bool windowDirty_ = true;   // the window needs drawing again though the screen is the same
    uint32_t lastPresent_ = 0, lastPump_ = 0, frameInterval_ = kFrameMs;

    int idlePolls_ = 0;
    bool swallowText_ = false;
    uint8_t buttons_ = 0;
    // A release held back until the program has seen the press before it (for a few
    // pumps at most): a quick click's press and release may come in one pump, and a program
    // that reads the button state would miss the click.
    uint8_t heldRelease_ = 0;
    int pumpsHeld_ = 0;
    bool hostCursorShown_ = true;
    bool fullScreen_ = false;
    int usableWidth_ = 0, usableHeight_ = 0;     // the desktop's room for the window
    int sizedForWidth_ = 0, sizedForHeight_ = 0; // the screen size the window was last made for

    WindowSpeaker speaker_;
};

bool WindowFrontEnd::Open(std::string& error)
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    // Ctrl-C in the terminal keeps its usual meaning; SDL would turn it into a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only a desktop display will do: when it cannot be reached, SDL must not fall back to
    // a display nobody sees (offscreen, the console's DRM device) and leave the program
    // waiting there for keys. SDL_VIDEODRIVER in the environment may still pick between
    // the two; anything else is refused below.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not start its video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        error = std::string("SDL found no desktop display (its video driver is ") + (driver ? driver : "none") + ")";
        Shutdown();
        return false;
    }

    SDL_Rect usable{};
    int usableWidth = 0, usableHeight = 0;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        usableWidth = usable.w;
        usableHeight = usable.h;
    }
    usableWidth_ = usableWidth;
    usableHeight_ = usableHeight;
    WindowSize size = InitialWindowSize(usableWidth, usableHeight);
    window_ = SDL_CreateWindow("KALEIDON", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                               SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("the window has no renderer: ") + SDL_GetError();
        Shutdown();
        return false;
    }
    SDL_StartTextInput();
    open_ = true;
    // The services are not set up yet: show black until the program's first screen.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

void WindowFrontEnd::Shutdown()
{
    speaker_.Close();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    open_ = false;
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
}

void WindowFrontEnd::InputIdle(bool userWait)
{
    // An abort test that found nothing lets the work go on at full speed.
    if (!userWait || !open_) return;
    // A program polling for a key: answer the first polls at once (it may be about to
    // find something), then sleep, longer the longer nothing happens.
    if (idlePolls_ < 1000) ++idlePolls_;
    if (idlePolls_ <= 3) return;
    uint32_t ms = idlePolls_ < 100 ? 1 : std::min<uint32_t>(10, 1 + static_cast<uint32_t>(idlePolls_ - 100) / 20);
    SDL_Delay(ms);
}

void WindowFrontEnd::DelayStarted(uint32_t ms)
{
    if (!open_) return;
    if (ms == 0) {
        KeepAlive();
        return;
    }
    uint32_t start = SDL_GetTicks();
    Pump();
    PresentIfDue();
    for (;;) {
        uint32_t elapsed = SDL_GetTicks() - start;
        if (elapsed >= ms) break;
        SDL_Delay(std::min(kDelaySliceMs, ms - elapsed));
        Pump();
        PresentIfDue();
    }
}

void WindowFrontEnd::Pump()
{
    if (!open_) return;
    SDL_Event event;
    if (heldRelease_ && (MouseUnseenPresses() == 0 || ++pumpsHeld_ >= kReleaseHoldPumps)) {
        buttons_ = static_cast<uint8_t>(buttons_ & ~heldRelease_);
        heldRelease_ = 0;
        MouseSetButtons(buttons_);
    }
    while (open_ && SDL_PollEvent(&event)) Handle(event);
    lastPump_ = SDL_GetTicks();
}

void WindowFrontEnd::Handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        PlatformExit(0);
    case SDL_KEYDOWN: {
        if (IsFullScreenKey(event.key.keysym.sym, event.key.keysym.mod)) {
            ToggleFullScreen();
            swallowText_ = true;
            break;
        }
        KeyPress press = MapKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        swallowText_ = press.swallowText;
        if (press.code) KeyboardPush(press.code);
        idlePolls_ = 0;
        break;
    }
    case SDL_TEXTINPUT:
        idlePolls_ = 0;
        if (swallowText_) {
            swallowText_ = false;
            break;
        }
        // Characters outside ASCII have no key on the PC's US keyboard: they are dropped.
        for (const char* p = event.text.text; *p; ++p)
            if (uint16_t code = MapTextCharacter(static_cast<unsigned char>(*p))) KeyboardPush(code);
        break;
    case SDL_MOUSEMOTION:
        MoveMouse(event.motion.x, event.motion.y);
        idlePolls_ = 0;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        MoveMouse(event.button.x, event.button.y);
        uint8_t bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        if (bit && event.type == SDL_MOUSEBUTTONUP && MouseUnseenPresses() != 0) {
            heldRelease_ |= bit;
            pumpsHeld_ = 0;
        } else if (bit) {
            if (heldRelease_ & bit) {
                // A second press of a button whose release is still held: the release first.
                heldRelease_ = static_cast<uint8_t>(heldRelease_ & ~bit);
                MouseSetButtons(static_cast<uint8_t>(buttons_ & ~bit));
            }
            buttons_ = event.type == SDL_MOUSEBUTTONDOWN ? (buttons_ | bit) : (buttons_ & ~bit);
            MouseSetButtons(buttons_);
        }
        idlePolls_ = 0;
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: windowDirty_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A release outside the window never arrives: let the buttons go now.
            if (buttons_) {
                buttons_ = 0;
                heldRelease_ = 0;
                MouseSetButtons(0);
            }
            break;
        case SDL_WINDOWEVENT_LEAVE: ShowHostCursor(true); break;
        default: break;
        }
        break;
    default: break;
    }
}

void WindowFrontEnd::ToggleFullScreen()
{
    fullScreen_ = !fullScreen_;
    if (SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) fullScreen_ = !fullScreen_;
    windowDirty_ = true;
}

void WindowFrontEnd::FollowScreenSize(const VideoState& v)
{
    // A new screen size (the program changed mode) sizes the window for it; in between the
    // user's own resizing stands. Full screen keeps the desktop.
    if (v.width == sizedForWidth_ && v.height == sizedForHeight_) return;
    sizedForWidth_ = v.width;
    sizedForHeight_ = v.height;
    if (fullScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED)) return;
    WindowSize size = WindowSizeForScreen(usableWidth_, usableHeight_, v.width, v.height);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w != size.w || h != size.h) SDL_SetWindowSize(window_, size.w, size.h);
}

void WindowFrontEnd::MoveMouse(int windowX, int windowY)
{
    const VideoState& v = CurrentVideoState();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    ShownRect shown = Place(windowWidth, windowHeight, v.width, v.height);
    bool overScreen = windowX >= shown.x && windowX < shown.x + shown.w && windowY >= shown.y &&
                      windowY < shown.y + shown.h;
    // Over the screen the driver's own pointer is drawn; the host's would be in the way.
    ShowHostCursor(!overScreen);

    int pixelX = 0, pixelY = 0;
    AreaToScreenPixel(shown, v.width, v.height, windowX, windowY, &pixelX, &pixelY);
    if (v.kind == ScreenKind::text && v.width > 0 && v.height > 0) {
        // In text modes the driver's coordinates are fixed, 8 x 8 a cell, and a range the
        // program sets only stops the pointer at its edges: the middle of the cell under the
        // host's pointer, never the range stretched over the screen, which moved a click
        // near an edge of the file list into the next row or column.
        const int column = pixelX * kTextColumns / v.width, row = pixelY * kTextRows / v.height;
        MouseMoveTo(column * 8 + 4, row * 8 + 4);
        return;
    }
    MouseView mouse = MouseCurrentView();
    MouseMoveTo(PixelToDriver(pixelX, v.width, mouse.minX, mouse.maxX),
                PixelToDriver(pixelY, v.height, mouse.minY, mouse.maxY));
}

void WindowFrontEnd::ShowHostCursor(bool show)
{
    if (show == hostCursorShown_) return;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    hostCursorShown_ = show;
}

bool WindowFrontEnd::MakeTexture(int width, int height)
{
    if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth_ = texture_ ? width : 0;
    textureHeight_ = texture_ ? height : 0;
    if (!texture_) std::fprintf(stderr, "kaleidon: cannot show a %d x %d screen: %s\n", width, height, SDL_GetError());
    return texture_ != nullptr;
}

void WindowFrontEnd::DrawPointer(WindowFrame& frame, const VideoState& v, const MouseView& mouse)
{
    if (!mouse.pointerShown || frame.width <= 0) return;
    if (v.kind == ScreenKind::text) {
        // Text mode: the driver's units are 8 per cell both ways.
        int column = std::clamp(mouse.x / 8, 0, kTextColumns - 1);
        int row = std::clamp(mouse.y / 8, 0, kTextRows - 1);
        DrawTextPointer(frame, column, row, TextInkColour(v, column, row));
        return;
    }
    DrawArrowPointer(frame, DriverToPixel(mouse.x, frame.width, mouse.minX, mouse.maxX),
                     DriverToPixel(mouse.y, frame.height, mouse.minY, mouse.maxY));
}

void WindowFrontEnd::PresentIfDue(bool force)
{
    if (!open_) return;
    uint32_t now = SDL_GetTicks();
    if (!force && now - lastPresent_ < frameInterval_) return;
    lastPresent_ = now;

    const VideoState& v = CurrentVideoState();
    MouseView mouse = MouseCurrentView();
    // The text cursor's two blink phases are two pictures of the same screen: both are
    // kept, so blinking costs no capture.
    bool blinkOn = (now / kBlinkMs) % 2 == 0;
    int phase = v.kind == ScreenKind::text && v.cursorVisible && blinkOn ? 1 : 0;
    bool screenSame = shown_.Matches(v, mouse);
    if (screenSame && phase == shownPhase_ && !windowDirty_) return;

    uint64_t started = SDL_GetPerformanceCounter();
    if (!screenSame) {
        FollowScreenSize(v);
        shown_.Remember(v, mouse);
        frameReady_[0] = frameReady_[1] = false;
    }
    if (!screenSame || phase != shownPhase_) {
        WindowFrame& frame = frames_[phase];
        if (!frameReady_[phase]) {
            frameReady_[phase] = FrameFromImage(CaptureScreen(phase == 1), frame);
            if (frameReady_[phase]) DrawPointer(frame, v, mouse);
        }
        if (frameReady_[phase] && MakeTexture(frame.width, frame.height))
            SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4);
        shownPhase_ = phase;
    }

    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (texture_) {
        ShownRect shown = Place(outputWidth, outputHeight, textureWidth_, textureHeight_);
        // Enlarged pixels stay sharp; a screen larger than the window is smoothed so thin
        // lines do not vanish.
        bool enlarging = shown.w >= textureWidth_;
        SDL_SetTextureScaleMode(texture_, enlarging ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_Rect target{shown.x, shown.y, shown.w, shown.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
    windowDirty_ = false;

    // Keep drawing to a fair share of the time when the picture is expensive to make.
    uint64_t elapsedMs = (SDL_GetPerformanceCounter() - started) * 1000 / SDL_GetPerformanceFrequency();
    frameInterval_ = static_cast<uint32_t>(std::clamp<uint64_t>(elapsedMs * 4, kFrameMs, kSlowestFrameMs));
}

}  // namespace

// The module's one entry (window_loader.cpp finds it by name): a window front end, or null
// with the reason in `error`.
extern "C" __attribute__((visibility("default"))) FrontEnd* KaleidonMakeWindowFrontEnd(std::string* error)
{
    auto frontEnd = std::make_unique<WindowFrontEnd>();
    if (!frontEnd->Open(*error)) return nullptr;
    return frontEnd.release();
}
