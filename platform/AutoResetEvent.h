#pragma once
// An event that wakes exactly one wait and then clears itself; several signals before a
// wait count as one. Waits on several events at once are made with WaitForEvents.

#include <mutex>
#include <vector>

namespace platform {

class CEventWaiter;

class CAutoResetEvent {
public:
    CAutoResetEvent() = default;
    CAutoResetEvent(const CAutoResetEvent&) = delete;
    CAutoResetEvent& operator=(const CAutoResetEvent&) = delete;

    // Signals the event and wakes the waits that include it.
    void Set();
    // Clears the event without waking anybody.
    void Reset();
    // Takes the signal if there is one: true when the event was signalled (it is clear now).
    bool TryConsume();
    bool IsSet() const;

private:
    friend class CEventWaiter;
    void AddWaiter(CEventWaiter* waiter);
    void RemoveWaiter(CEventWaiter* waiter);

    mutable std::mutex m_mutex;
    bool m_signalled = false;
    std::vector<CEventWaiter*> m_waiters;
};

} // namespace platform
