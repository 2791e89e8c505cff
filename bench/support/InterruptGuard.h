#pragma once
// Turns Ctrl-C (and TERM, HUP) into an exception at the benchmark's next wait, so the stack
// unwinds and every child process and JACK client is ended by its owner.

#include "Interrupted.h"

namespace bench {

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

} // namespace bench
