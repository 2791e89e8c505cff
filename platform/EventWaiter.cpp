/*
 * Registers one waiter with each event for its whole lifetime. An event's Set calls Notify, which
 * raises a flag and wakes the waiting thread, and WaitForever polls the events in order between
 * wake-ups.
 */
#include "EventWaiter.h"

#include "AutoResetEvent.h"

namespace platform {

CEventWaiter::CEventWaiter(std::span<CAutoResetEvent* const> events) : m_events(events) {
    for (CAutoResetEvent* event : m_events)
        event->AddWaiter(this);
}

CEventWaiter::~CEventWaiter() {
    for (CAutoResetEvent* event : m_events)
        event->RemoveWaiter(this);
}

void CEventWaiter::Notify() {
    std::lock_guard lock(m_mutex);
    m_notified = true;
    m_wake.notify_one();
}

int CEventWaiter::WaitForever() {
    for (;;) {
        if (int index = ConsumeFirst(); index >= 0)
            return index;
        std::unique_lock lock(m_mutex);
        // The predicate is checked before sleeping, so a Notify that lands between ConsumeFirst
        // and this wait is not lost. Clearing the flag afterwards lets the next round poll the
        // events again.
        m_wake.wait(lock, [this] { return m_notified; });
        m_notified = false;
    }
}

// Stops at the first event it consumes; later events in the span are not touched.
int CEventWaiter::ConsumeFirst() {
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i]->TryConsume())
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace platform
