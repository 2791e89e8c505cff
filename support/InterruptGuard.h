#pragma once
// Turns Ctrl-C (and TERM, HUP) into an exception at a benchmark's next wait, so the stack
// unwinds and every child process and JACK client is ended by its owner. The waits of this
// library check it; with no guard installed (the tests) a check does nothing.

#include "Interrupted.h"

class CInterruptGuard {
public:
    CInterruptGuard();
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

    static bool Requested();
    // Throws CInterrupted once a signal came; waits call it in every slice.
    static void Check();
};
