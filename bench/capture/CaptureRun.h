#pragma once
// One capture library's run against the benchmark's PulseAudio server: it is told of each
// block (on whatever thread the library delivers it), and the run measures the rest.

#include "bench/support/SampleStats.h"
#include "support/PulseServer.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace bench {

class CCaptureRun {
public:
    using Clock = std::chrono::steady_clock;

    // Capture thread: one block of mono float samples.
    void Block(const float* samples, std::size_t count);
    // Capture thread (or any): the library said the device went.
    void Lost(const std::string& how);

    // Feeds silence with a click every 250 ms for the given time, paced as a live microphone,
    // while the library captures; measures delays, blocks and CPU of this process (the
    // feeding thread left out) and of the server.
    void Measure(CPulseServer& server, std::chrono::seconds duration);
    // Kills the server and waits up to 3 s for the library to say so.
    void KillServer(CPulseServer& server);

    void Print(const std::string& library, const std::vector<std::string>& names) const;

private:
    std::mutex m_mutex;
    std::map<std::size_t, int> m_blockSizes;
    std::atomic<long> m_clickWritten{0}; // ns since the clock's epoch; 0: none pending
    CSampleStats m_delaysMs;
    double m_cpuPercent = 0;
    double m_serverCpuPercent = 0;
    std::string m_lost = "nothing";
    double m_lostAfterMs = -1;
    long m_killedAt = 0;
    long m_blocksAfterLoss = 0;
    std::atomic<bool> m_isLost{false};
};

} // namespace bench
