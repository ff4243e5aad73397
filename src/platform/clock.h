// The clock: milliseconds since start, the run-time's delay, and the time of day.
// Real in the window; virtual in headless runs (unless KALEIDON_CLOCK=real), where it
// moves only when the program waits, so delays and slide shows cost no real time.
#pragma once

#include <cstdint>

// Milliseconds since the platform started (virtual or real).
uint64_t ClockMs();

// The run-time's delay(ms): busy-waits in the program's eyes; the front end is kept alive.
void Delay(uint32_t ms);

// Moves a virtual clock forward (a wait that found nothing); a real clock ignores it.
void ClockIdle(uint32_t ms);

bool ClockIsVirtual();

struct DosTime {
    uint8_t hour, minute, second, hundredths;
};
struct DosDate {
    uint16_t year;
    uint8_t month, day, dayOfWeek;
};

// INT 21h function 2Ch. A busy wait on the time of day advances a virtual clock by 1 ms
// per call, so such loops end.
void DosGetTime(DosTime* time);
// INT 21h function 2Ah.
void DosGetDate(DosDate* date);

// For the platform itself: set up the clock (called by PlatformStart).
void ClockStart(bool isVirtual);
