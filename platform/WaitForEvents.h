#pragma once
// Waiting on several auto-reset events with a time-out, as the question player does.

#include "AutoResetEvent.h"
#include "EventWaiter.h"

#include <chrono>
#include <initializer_list>
#include <optional>
#include <span>

namespace platform {

// Returned by WaitForEvents when the time-out ran out before any event was signalled.
inline constexpr int kWaitTimeout = -1;

// Waits until one of the events is signalled or the deadline passes. When several are
// signalled the first in the given order wins and is cleared; the others stay signalled.
// No deadline waits forever.
int WaitForEvents(std::span<CAutoResetEvent* const> events,
                  std::optional<std::chrono::steady_clock::time_point> deadline);

inline int WaitForEvents(std::initializer_list<CAutoResetEvent*> events,
                         std::optional<std::chrono::steady_clock::time_point> deadline) {
    return WaitForEvents(std::span<CAutoResetEvent* const>(events.begin(), events.size()),
                         deadline);
}

} // namespace platform
