/*
 * Saves the 301 x 11 pixel corner on construction, draws over it on request and restores it on
 * destruction, so the box lasts as long as its object.
 */
#include "colour/filter_message.h"

#include <cstdlib>

#include "display/display_modes.h"
#include "platform/bgi.h"

FilterMessage::FilterMessage()
{
    size_t size = BgiImageSize(0, 0, kFilterMessageRight, kFilterMessageBottom);
    // A size of 0 also leaves saved_ null, and then nothing is drawn or put back.
    saved_ = size ? std::malloc(size) : nullptr;
    if (saved_) BgiGetImage(0, 0, kFilterMessageRight, kFilterMessageBottom, saved_);
    // The library moves the windows as it pleases: the next row access sets its own bank.
    DisplayState.currentBank = kNoBank;
}

FilterMessage::~FilterMessage()
{
    if (!saved_) return;
    BgiPutImage(0, 0, saved_, kCopyPut);
    std::free(saved_);
    DisplayState.currentBank = kNoBank;
}

void FilterMessage::Show(const char* text)
{
    if (!saved_) return;
    BgiSetFillStyle(kSolidFill, UiColours.black);
    // Wipes the previous text, so one box can show several messages in turn.
    BgiBar(0, 0, kFilterMessageRight, kFilterMessageBottom);
    BgiSetColour(UiColours.green);
    BgiRectangle(0, 0, kFilterMessageRight, kFilterMessageBottom);
    BgiOutTextXY(2, 2, text);
    DisplayState.currentBank = kNoBank;
}
