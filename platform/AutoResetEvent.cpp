/*
 * One mutex guards a flag and a list of registered waiters. Set raises the flag and notifies each
 * waiter. A waiter claims the signal with TryConsume, which clears the flag, so any number of Sets
 * before one claim wake it only once.
 */
#include "AutoResetEvent.h"

#include "EventWaiter.h"

#include <algorithm>
#include <utility>

namespace platform {

void CAutoResetEvent::Set() {
    std::lock_guard lock(m_mutex);
    m_signalled = true;
    // Notified under our lock, so a waiter cannot unregister and vanish meanwhile.
    for (CEventWaiter* waiter : m_waiters)
        waiter->Notify();
}

void CAutoResetEvent::Reset() {
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

bool CAutoResetEvent::TryConsume() {
    std::lock_guard lock(m_mutex);
    // Reads and clears in one locked step, so of two racing consumers only one gets true.
    return std::exchange(m_signalled, false);
}

bool CAutoResetEvent::IsSet() const {
    std::lock_guard lock(m_mutex);
    return m_signalled;
}

void CAutoResetEvent::AddWaiter(CEventWaiter* waiter) {
    std::lock_guard lock(m_mutex);
    m_waiters.push_back(waiter);
}

void CAutoResetEvent::RemoveWaiter(CEventWaiter* waiter) {
    std::lock_guard lock(m_mutex);
    // Removes every entry of this waiter, even one registered twice.
    std::erase(m_waiters, waiter);
}

} // namespace platform
