#include "InterruptGuard.h"

#include <atomic>
#include <csignal>

namespace {

// A signal handler can only reach static storage.
std::atomic<bool> g_requested{false};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kSignals)];

void OnSignal(int) {
    g_requested.store(true);
}

} // namespace

CInterruptGuard::CInterruptGuard() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocking wait returns EINTR and sees the flag
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

CInterruptGuard::~CInterruptGuard() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool CInterruptGuard::Requested() {
    return g_requested.load();
}

void CInterruptGuard::Check() {
    if (Requested())
        throw CInterrupted();
}
