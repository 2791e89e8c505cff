#pragma once
// Listeners to be told of lost MIDI ports, added and removed from any thread. A listener is
// called under the list's lock, so removing one waits for a call to it under way and none
// comes after.

#include "MIDIDriver.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace midi {

class CLossListeners {
public:
    // The id is for Remove.
    int Add(MIDILossNotifier listener);
    void Remove(int id);
    void Notify(const std::string& reason);

private:
    std::mutex m_mutex;
    std::vector<std::pair<int, MIDILossNotifier>> m_listeners;
    int m_nextId = 1;
};

} // namespace midi
