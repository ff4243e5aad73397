// Hints the program gives the input services about the kind of read it is making.
//
// Every keyboard or mouse read normally counts as "waiting for the user": a scripted run
// may stop there for a `sync` or `snap`, and ends there when its script is used up.
// Two kinds of read are different:
//  - the abort test of long operations only peeks for an Escape or a right click; it
//    takes events that were typed ahead but never stops at a barrier;
//  - a timed wait (a slide pause) ends by itself when its time is up, so a run whose
//    input is used up lets it run out on the clock instead of ending there.
#pragma once

// How deep the program is in abort tests and timed waits (inline: the abort test runs
// once per row of every long job).
inline int AbortTestDepth = 0;
inline int TimedWaitDepth = 0;

class AbortTestScope {
public:
    AbortTestScope() { ++AbortTestDepth; }
    ~AbortTestScope() { --AbortTestDepth; }
    AbortTestScope(const AbortTestScope&) = delete;
    AbortTestScope& operator=(const AbortTestScope&) = delete;
};

class TimedWaitScope {
public:
    TimedWaitScope() { ++TimedWaitDepth; }
    ~TimedWaitScope() { --TimedWaitDepth; }
    TimedWaitScope(const TimedWaitScope&) = delete;
    TimedWaitScope& operator=(const TimedWaitScope&) = delete;
};

inline bool InAbortTest() { return AbortTestDepth > 0; }
inline bool InTimedWait() { return TimedWaitDepth > 0; }
