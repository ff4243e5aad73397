#include "platform/input.h"

namespace {
int abortDepth = 0;
int timedDepth = 0;
}  // namespace

AbortTestScope::AbortTestScope() { ++abortDepth; }
AbortTestScope::~AbortTestScope() { --abortDepth; }
TimedWaitScope::TimedWaitScope() { ++timedDepth; }
TimedWaitScope::~TimedWaitScope() { --timedDepth; }

bool InAbortTest() { return abortDepth > 0; }
bool InTimedWait() { return timedDepth > 0; }
