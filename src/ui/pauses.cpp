#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "ui/pauses.h"
#include "core/image_records.h"
#include "ui/input.h"

namespace {

constexpr long kSecondsPerDay = 24L * 3600L;

long SecondOfDay()
{
    DosTime now{};
    DosGetTime(&now);
    return (now.hour * 60L + now.minute) * 60L + now.second;
}

constexpr int kLeftButton = 1, kRightButton = 2;

}  // namespace

int SlideWait(int seconds)
{
    // Without a pause there is nothing to protect, and a key typed meanwhile must reach the
    // walk's own abort test: otherwise Escape could never stop a show without delay.
    if (seconds <= 0) return 0;
    // A key pressed while the slide was drawn must not cut its pause short.
    AbortRequested();
    long start = SecondOfDay();
    // The pause ends by itself on the clock: an unattended show keeps running.
    TimedWaitScope timed;
    for (;;) {
        long elapsed = SecondOfDay() - start;
        if (elapsed < 0) elapsed += kSecondsPerDay;   // the pause ran over midnight
        if (elapsed >= seconds) return 0;
        int code = PollKeyOrButtons();
        if (code == Key::Escape || code == kRightButton) {
            ImageStatus = kStatusCancelled;
            return code;
        }
        if (code == Key::Enter || code == kLeftButton || (code >= 32 && code <= 122)) return code;
    }
}

void WaitForAbortKey()
{
    // The abort test only peeks at what was typed ahead; the look at the keyboard before it
    // is what makes this a wait for the user (and lets the clock run meanwhile).
    for (;;) {
        KeyWaiting();
        if (AbortRequested()) return;
    }
}
