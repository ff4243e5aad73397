// The event trace (KALEIDON_TRACE): one line per platform event, in order.
#pragma once

#include <cstdarg>

void TraceOpen(const char* path);   // empty or null: no trace
void TraceClose();
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
