#pragma once
// With HARMOVO_TRACE_STARTUP set, each stage of the start-up prints to stderr when it is
// reached, on the steady clock (CLOCK_MONOTONIC, in ms, as a benchmark reads exec's time),
// and on which thread: where the time to the window and to the first sound goes.
// Without it, one cached test of the environment.

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace platform {

inline void TraceStartup(const char* stage) {
    static const bool tracing = std::getenv("HARMOVO_TRACE_STARTUP") != nullptr;
    if (!tracing)
        return;
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    std::fprintf(stderr, "harmovo start-up %.1f ms [%d] %s\n", ms, static_cast<int>(::gettid()),
                 stage);
}

} // namespace platform
