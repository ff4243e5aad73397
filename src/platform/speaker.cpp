#include "platform/speaker.h"

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/trace.h"

namespace {
uint32_t toneFrequency = 0;
uint64_t toneStart = 0;
uint32_t tones = 0;
}  // namespace

void Sound(uint32_t frequency)
{
    if (toneFrequency) NoSound();
    if (frequency == 0) return;
    toneFrequency = frequency;
    toneStart = ClockMs();
    ++tones;
    ActiveFrontEnd().Speaker(frequency);
}

void NoSound()
{
    if (!toneFrequency) return;
    TraceLine("beep %u %llu", toneFrequency, static_cast<unsigned long long>(ClockMs() - toneStart));
    toneFrequency = 0;
    ActiveFrontEnd().Speaker(0);
}

uint32_t BeepCount() { return tones; }
