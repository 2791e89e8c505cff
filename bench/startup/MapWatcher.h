#pragma once
// Watches an X server for the mapping of a top-level window: SubstructureNotify on the root
// window brings a MapNotify for each of its children the moment it is mapped.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace bench {

class CMapWatcher {
public:
    using Clock = std::chrono::steady_clock;

    // Throws std::runtime_error when the display cannot be reached.
    explicit CMapWatcher(const std::string& display);
    ~CMapWatcher();
    CMapWatcher(const CMapWatcher&) = delete;
    CMapWatcher& operator=(const CMapWatcher&) = delete;

    // Drops the events of earlier runs (unmaps, destroys).
    void Drain();
    // The moment the next top-level window (override-redirect popups aside) was mapped, or
    // nothing when the deadline passes or alive() turns false first.
    std::optional<Clock::time_point> WaitForMap(Clock::time_point deadline,
                                                const std::function<bool()>& alive);

private:
    xcb_connection_t* m_connection = nullptr;
};

} // namespace bench
