/*
 * Keeps listeners with ids under one mutex; Notify calls them in the order they were added.
 */
#include "LossListeners.h"

namespace midi {

int CLossListeners::Add(MIDILossNotifier listener) {
    std::lock_guard lock(m_mutex);
    m_listeners.emplace_back(m_nextId, std::move(listener));
    // Ids start at 1 and are never reused, so removing an old id erases nothing else.
    return m_nextId++;
}

void CLossListeners::Remove(int id) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void CLossListeners::Notify(const std::string& reason) {
    std::lock_guard lock(m_mutex);
    for (const auto& [id, listener] : m_listeners)
        listener(reason);
}

} // namespace midi
