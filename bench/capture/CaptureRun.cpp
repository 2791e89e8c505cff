/*
 * Collects capture statistics for one library. The capture callback calls Block and Lost from its
 * own thread under m_mutex. Measure feeds the server silence with periodic clicks from a feeder
 * thread and samples CPU from /proc. KillServer ends the server and waits for the loss, and Print
 * reports it all. RunRtAudio calls them in that order, so the loss delay is counted from the
 * m_killedAt that KillServer sets.
 */
#include "CaptureRun.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               CCaptureRun::Clock::now().time_since_epoch())
        .count();
}

// utime + stime of a /proc stat file, in clock ticks.
double CpuTicks(const std::string& statFile) {
    std::ifstream in(statFile);
    std::string line;
    std::getline(in, line);
    // The process name in parentheses may hold blanks, so fields are counted from the last ')'.
    // close + 2 skips it and the blank, leaving field 3 first; fields 14 and 15 are utime and
    // stime.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stod(field);
        if (i == 15)
            stime = std::stod(field);
    }
    return utime + stime;
}

} // namespace

void CCaptureRun::Block(const float* samples, std::size_t count) {
    // The time is taken before the lock, so waiting for the mutex does not count as delay.
    const long now = Now();
    std::lock_guard lock(m_mutex);
    ++m_blockSizes[count];
    if (m_isLost.load())
        ++m_blocksAfterLoss;
    const long written = m_clickWritten.load();
    if (written == 0)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        // The threshold separates the click from silence. Clearing m_clickWritten ends this
        // click's wait and lets the feeder write the next one.
        if (samples[i] > 0.5f) {
            m_delaysMs.Add((now - written) / 1e6);
            m_clickWritten.store(0);
            return;
        }
    }
}

void CCaptureRun::Lost(const std::string& how) {
    std::lock_guard lock(m_mutex);
    // Only the first loss report is kept.
    if (m_isLost.exchange(true))
        return;
    m_lost = how;
    m_lostAfterMs = (Now() - m_killedAt) / 1e6;
}

void CCaptureRun::Measure(CPulseServer& server, std::chrono::seconds duration) {
    constexpr int kChunk = CPulseServer::kRate / 100;
    const std::vector<std::int16_t> silence(kChunk, 0);
    std::vector<std::int16_t> click(kChunk, 0);
    std::fill(click.begin(), click.begin() + 48, std::int16_t(30000));

    double feederTicks = 0;
    const double startProcess = CpuTicks("/proc/self/stat");
    const double startServer = CpuTicks("/proc/" + std::to_string(server.Pid()) + "/stat");
    const auto start = Clock::now();
    std::thread feeder([&] {
        const std::string self =
            "/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/stat";
        auto next = Clock::now();
        const double before = CpuTicks(self);
        for (int n = 0; Clock::now() - start < duration; ++n) {
            // A click every 250 ms, once the stream has settled (after the first second).
            const bool clicking = n >= 100 && n % 25 == 0 && m_clickWritten.load() == 0;
            if (clicking)
                m_clickWritten.store(Now());
            if (!server.Write(clicking ? click : silence))
                break;
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
        feederTicks = CpuTicks(self) - before;
    });
    feeder.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
    // The feeder thread's own CPU is subtracted, leaving the capture cost. Dividing by ticks per
    // second and by seconds gives percent of one core: 40 ticks at 100 per second over 8 s is 5%.
    m_cpuPercent =
        100.0 * (CpuTicks("/proc/self/stat") - startProcess - feederTicks) / ticks / seconds;
    m_serverCpuPercent =
        100.0 * (CpuTicks("/proc/" + std::to_string(server.Pid()) + "/stat") - startServer) /
        ticks / seconds;
}

void CCaptureRun::KillServer(CPulseServer& server) {
    m_killedAt = Now();
    server.Kill();
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (!m_isLost.load() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The extra 300 ms after the loss lets blocks still delivered be counted in m_blocksAfterLoss.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void CCaptureRun::Print(const std::string& library, const std::vector<std::string>& names) const {
    std::printf("\n== %s ==\n", library.c_str());
    std::printf("devices listed:");
    for (const std::string& name : names)
        std::printf(" [%s]", name.c_str());
    std::printf("\nblock sizes (frames x count):");
    for (const auto& [size, count] : m_blockSizes)
        std::printf(" %zux%d", size, count);
    std::printf("\nclick to callback: %s (%zu clicks)\n",
                m_delaysMs.Empty() ? "none arrived" : m_delaysMs.Summary("ms", 1).c_str(),
                m_delaysMs.Count());
    std::printf("CPU at rest while capturing: this process %.2f%% of one core, server %.2f%%\n",
                m_cpuPercent, m_serverCpuPercent);
    std::printf("server killed: %s", m_lost.c_str());
    if (m_lostAfterMs >= 0)
        std::printf(" (after %.0f ms; %ld blocks after it)", m_lostAfterMs, m_blocksAfterLoss);
    std::printf("\n");
}

} // namespace bench
