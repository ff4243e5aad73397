#include "platform/clock.h"
#include "platform/speaker.h"
#include "ui/text_ui.h"

void ErrorBeep()
{
    // A falling pair of tones: unmistakable even when the screen is busy with an image.
    Sound(660);
    Delay(100);
    Sound(440);
    Delay(75);
    NoSound();
}

void DoneBeep()
{
    Sound(400);
    Delay(25);
    NoSound();
}

namespace {

long SecondOfDay()
{
    DosTime now{};
    DosGetTime(&now);
    return (now.hour * 60L + now.minute) * 60L + now.second;
}

}  // namespace

void WaitSeconds(int seconds)
{
    // Whole seconds of the time of day, as the slide delays count them; a wait that runs
    // over midnight sees the day's count start again and adds a day.
    constexpr long kSecondsPerDay = 24L * 3600L;
    long start = SecondOfDay();
    for (;;) {
        long elapsed = SecondOfDay() - start;
        if (elapsed < 0) elapsed += kSecondsPerDay;
        if (elapsed >= seconds) return;
    }
}
