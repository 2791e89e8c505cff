/*
 * Opens its own XCB connection to the display and subscribes to child events on the first screen's
 * root window, waiting for a round trip so the subscription is in force before the constructor
 * returns. Callers call Drain before starting each program, then WaitForMap. WaitForMap polls the
 * connection's socket in 20 ms slices, checking the deadline, the liveness callback and pending
 * interrupts between slices. The connection is the only state, and it lives until destruction.
 */
#include "MapWatcher.h"

#include "support/InterruptGuard.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// XCB hands the caller malloc'd replies and events, so they are released with std::free. XcbReply
// frees each one even when it is dropped at once, as the round-trip replies are.
struct SFree {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class T> using XcbReply = std::unique_ptr<T, SFree>;

} // namespace

CMapWatcher::CMapWatcher(const std::string& display) {
    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("the X display " + display + " cannot be reached");
    }
    // Only the first screen's root is watched.
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: once it is back, the server has taken the selection.
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

CMapWatcher::~CMapWatcher() {
    xcb_disconnect(m_connection);
}

void CMapWatcher::Drain() {
    XcbReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (XcbReply<xcb_generic_event_t>(xcb_poll_for_event(m_connection)))
        ;
}

std::optional<CMapWatcher::Clock::time_point>
CMapWatcher::WaitForMap(Clock::time_point deadline, const std::function<bool()>& alive) {
    for (;;) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
            // The top bit of response_type marks an event sent by another client. Masking it off
            // treats such a MapNotify like one from the server itself.
            if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (!map->override_redirect)
                return Clock::now();
        }
        if (xcb_connection_has_error(m_connection))
            throw std::runtime_error("the connection to the X server broke");
        CInterruptGuard::Check();
        if (Clock::now() > deadline || !alive())
            return std::nullopt;
        // Woken by the event itself; the slice only bounds the checks above.
        pollfd wait{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&wait, 1, 20);
    }
}

} // namespace bench
