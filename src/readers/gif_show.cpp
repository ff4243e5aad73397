// Showing the images of a GIF file as they are placed, the waits a file asks for, and the
// disposal of an image or text before the next one comes.
#include <cstdint>
#include <cstring>

#include "view/colour_viewer.h"
#include "display/renderer.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "readers/gif.h"
#include "readers/gif_read.h"
#include "ui/input.h"

namespace gif {

void SetHeaderFacts()
{
    ImageHeader.width = static_cast<uint16_t>(Gif.storeWidth);
    ImageHeader.lineBytes = static_cast<uint16_t>(Gif.storeWidth);
    ImageHeader.height = static_cast<uint16_t>(Gif.storeHeight);
}

// The first picture sets the mode through the colour viewer; later ones are redrawn.
void ShowPicture()
{
    if (!Drawing()) return;
    if (GifPhase == kGifFirstImage)
        ColourViewer(*Gif.request);
    else
        RenderImage(*Gif.request);
}

namespace {

int SecondsOfDay()
{
    DosTime now{};
    DosGetTime(&now);
    return now.hour * 3600 + now.minute * 60 + now.second;
}

}  // namespace

// The delay counts only when the file asks for the user's input; it is then kept between
// one and fifteen seconds, and a key or a click ends it early. Escape also ends the file,
// as it does while a picture is decoded: taken here only as the end of a wait, it left a
// file of thousands of such waits with no way out but a key for every one.
void WaitAsAsked()
{
    if (!Drawing() || !Gif.control.wait) return;
    int delay = Gif.control.delay == 0 ? 1000 : Gif.control.delay;
    if (delay > 1500) delay = 1500;
    if (delay < 100) delay = 100;
    int seconds = delay / 100;
    int start = SecondsOfDay();
    for (;;) {
        int elapsed = SecondsOfDay() - start;
        if (elapsed < 0) elapsed += 24 * 3600;
        if (elapsed > seconds) return;
        if (KeyWaiting()) {
            int key = GetKey();
            if (key == Key::Escape) ImageStatus = kStatusCancelled;
            if (key == Key::Escape || key == Key::Enter || (key >= 32 && key <= 127)) return;
        } else if (AnyKeyOrButton()) {
            return;   // a button: no key was waiting
        }
    }
}

// Disposal 3 keeps the rectangle under the new image in a store of its own. False (with
// the failure reported) when that store cannot be had.
namespace {

bool SaveUnder(const StoreRect& screenRect)
{
    const StoreRect rect = StoredRect(screenRect);
    if (rect.empty()) return true;
    int64_t size = static_cast<int64_t>(rect.height) * XmemEven(rect.width);
    if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &ScratchHandle) != 1) {
        ScratchHandle = kNoBlock;
        AllocationFailed();
        return false;
    }
    XmemExtract(Gif.storeWidth, rect.width, rect.x, rect.y, rect.height, Store(), ScratchHandle);
    return true;
}

}  // namespace

// Undoes what the image or text before asked for, just before the next one is placed: so
// the last picture of a file stays whole in the finished picture.
void ApplyPendingDisposal()
{
    PendingDisposal pending = Gif.pending;
    Gif.pending = {};
    // The rectangle in the store's pixels (the screen's, unless the screen is reduced).
    const StoreRect r = StoredRect(pending.rect);
    if (pending.method == 3) {
        if (ScratchHandle != kNoBlock && !r.empty())
            XmemInsert(Gif.storeWidth, r.width, r.x, r.y, r.height, ScratchHandle, Store());
        XmemFree(ScratchHandle);
        if (Drawing()) RenderImage(*Gif.request);
    } else if (pending.method == 2 && !r.empty()) {
        uint8_t row[kMaxLineBytes + 4];
        std::memset(row, Gif.scan.background, sizeof row);
        for (int y = r.y; y < r.y + r.height && ImageStatus == kStatusGoingOn; ++y)
            StoreWriteSpan(row, Store(), Gif.storeWidth, y, r.x, r.width);
        if (Drawing() && BgiActive()) {
            BgiSetFillStyle(kSolidFill, Gif.scan.background);
            BgiBar(r.x, r.y, r.x + r.width - 1, r.y + r.height - 1);
        }
    }
}

// Disposal 3 needs the rectangle saved before drawing; the method is kept to be applied
// when the next image or text comes.
bool PrepareDisposal(const StoreRect& rect)
{
    int method = Gif.control.disposal;
    if (method == 3 && !SaveUnder(rect)) return false;
    if (method == 2 || method == 3) Gif.pending = {method, rect};
    return true;
}

}  // namespace gif
