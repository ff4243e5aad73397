// The PC speaker as the run-time drives it: sound(frequency) … delay … nosound().
// Every tone goes to the trace as "beep FREQ MS" when it stops, and to the window's
// sound device.
#pragma once

#include <cstdint>

void Sound(uint32_t frequency);
void NoSound();

// For snapshots: tones played so far.
uint32_t BeepCount();
