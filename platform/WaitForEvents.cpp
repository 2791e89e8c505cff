/*
 * Registers a waiter with the events for the length of this one call, and maps a timed-out wait,
 * index -1, to kWaitTimeout.
 */
#include "WaitForEvents.h"

namespace platform {

int WaitForEvents(std::span<CAutoResetEvent* const> events,
                  std::optional<std::chrono::steady_clock::time_point> deadline) {
    CEventWaiter waiter(events);
    if (!deadline)
        return waiter.WaitForever();
    const int index = waiter.WaitUntil(*deadline);
    return index >= 0 ? index : kWaitTimeout;
}

} // namespace platform
