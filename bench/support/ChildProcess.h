#pragma once
// A program the benchmark starts and always ends: TERM, then KILL after a grace, and reaped,
// when the object goes (also when a failure or Ctrl-C unwinds the stack). The child gets a
// process group of its own, so Ctrl-C reaches only the benchmark, which then ends its
// children in order.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace bench {

class CChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    // Environment changes: a value sets the variable, no value removes it.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    struct SOptions {
        Environment environment;
        std::string outputFile;     // stdout and stderr; empty: /dev/null
        int passFd = -1;            // given to the child as its file descriptor 3
        bool holdStdinOpen = false; // stdin is a pipe the benchmark keeps open until the end
    };

    CChildProcess() = default;
    ~CChildProcess();
    CChildProcess(CChildProcess&& other) noexcept;
    CChildProcess& operator=(CChildProcess&& other) noexcept;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Starts argv[0] (searched in PATH). Throws std::runtime_error when it cannot be started.
    // The clock is read right before posix_spawn: StartedAt() is the moment of exec.
    void Start(const std::vector<std::string>& argv, const SOptions& options);
    Clock::time_point StartedAt() const { return m_startedAt; }
    pid_t Pid() const { return m_pid; }
    const std::string& Name() const { return m_name; }

    // False once the child has ended (and is reaped); its wait status in ExitStatus().
    bool IsRunning();
    int ExitStatus() const { return m_status; }
    // "exited with 1", "killed by signal 11", or "running".
    std::string Describe();
    // TERM, then KILL after the grace, and reaped. Nothing when not running.
    void End(std::chrono::milliseconds grace = std::chrono::seconds(5));

private:
    void Release();

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_status = 0;
    std::string m_name;
    Clock::time_point m_startedAt{};
};

} // namespace bench
