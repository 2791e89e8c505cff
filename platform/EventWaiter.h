#pragma once
// One thread's wait on a set of auto-reset events. It registers with each event so that a
// Set on any of them wakes it; the events are checked in the order given.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>

namespace platform {

class CAutoResetEvent;

class CEventWaiter {
public:
    explicit CEventWaiter(std::span<CAutoResetEvent* const> events);
    ~CEventWaiter();
    CEventWaiter(const CEventWaiter&) = delete;
    CEventWaiter& operator=(const CEventWaiter&) = delete;

    // Called by an event (under its own lock) when it is set.
    void Notify();

    // Index of the first signalled event in the given order, which is consumed; the others
    // stay signalled. -1 when the deadline passes first.
    template <class Clock, class Duration>
    int WaitUntil(const std::chrono::time_point<Clock, Duration>& deadline);
    int WaitForever();

private:
    int ConsumeFirst();

    std::span<CAutoResetEvent* const> m_events;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_notified = false;
};

template <class Clock, class Duration>
int CEventWaiter::WaitUntil(const std::chrono::time_point<Clock, Duration>& deadline) {
    for (;;) {
        if (int index = ConsumeFirst(); index >= 0)
            return index;
        std::unique_lock lock(m_mutex);
        if (!m_wake.wait_until(lock, deadline, [this] { return m_notified; }))
            break;
        m_notified = false;
    }
    return ConsumeFirst();
}

} // namespace platform
