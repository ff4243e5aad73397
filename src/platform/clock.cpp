/*
 * Serves elapsed time and time of day from one shared time base, which is either a counter moved
 * by waits or the host's clocks. ClockStart picks the kind and resets both the counter and the
 * steady-clock origin, so ClockMs counts from that call. Delay, ClockIdle and DosGetTime move the
 * counter; the date comes from the host in either mode.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/frontend.h"

namespace {

bool virtualClock = true;
uint64_t virtualMs = 0;
std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();

// A virtual run starts at noon of the host's date, so whole-second waits begin on a
// second boundary and runs repeat exactly.
constexpr uint64_t kVirtualStartOfDayMs = 12ull * 3600 * 1000;

uint64_t MillisecondsOfDay()
{
    // The modulo wraps at midnight: after 12 virtual hours, 43,200,000 + 43,200,000 gives 0, not
    // hour 24.
    if (virtualClock) return (kVirtualStartOfDayMs + virtualMs) % (24ull * 3600 * 1000);
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((local.tm_hour * 60ull + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
}

}  // namespace

void ClockStart(bool isVirtual)
{
    virtualClock = isVirtual;
    virtualMs = 0;
    realStart = std::chrono::steady_clock::now();
}

bool ClockIsVirtual() { return virtualClock; }

uint64_t ClockMs()
{
    if (virtualClock) return virtualMs;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - realStart).count();
}

void ClockIdle(uint32_t ms)
{
    if (virtualClock) virtualMs += ms;
}

void Delay(uint32_t ms)
{
    // The front end is told before the counter moves, so during this call a virtual ClockMs still
    // gives the time the wait began.
    ActiveFrontEnd().DelayStarted(ms);
    if (virtualClock) virtualMs += ms;
}

void DosGetTime(DosTime* time)
{
    ActiveFrontEnd().KeepAlive();
    // A loop that waits on the time of day is a wait: let a virtual clock move.
    ClockIdle(1);
    // One reading feeds all four fields, so they agree with each other: 45,296,789 ms becomes
    // 12:34:56.78, the last digit being cut off, not rounded.
    uint64_t ms = MillisecondsOfDay();
    time->hundredths = static_cast<uint8_t>(ms % 1000 / 10);
    time->second = static_cast<uint8_t>(ms / 1000 % 60);
    time->minute = static_cast<uint8_t>(ms / 60000 % 60);
    time->hour = static_cast<uint8_t>(ms / 3600000);
}

void DosGetDate(DosDate* date)
{
    std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    date->year = static_cast<uint16_t>(local.tm_year + 1900);
    date->month = static_cast<uint8_t>(local.tm_mon + 1);
    date->day = static_cast<uint8_t>(local.tm_mday);
    date->dayOfWeek = static_cast<uint8_t>(local.tm_wday);
}
