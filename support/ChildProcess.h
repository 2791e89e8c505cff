#pragma once
// A program a test or a benchmark starts and always ends: TERM, then KILL after a grace, and
// reaped, when the object goes (also when a failure or Ctrl-C unwinds the stack).

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class CChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    // Environment changes: a value sets the variable, no value removes it.
    using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

    struct SOptions {
        Environment environment;
        std::string outputFile;     // stdout, and stderr unless discarded; empty: /dev/null
        bool discardErrors = false; // stderr to /dev/null: a tool whose output is parsed
        int passFd = -1;            // given to the child as its file descriptor 3
        bool holdStdinOpen = false; // stdin is a pipe the starter keeps open until the end
        // A process group of its own: Ctrl-C then reaches only a benchmark, which ends its
        // children in order. A test's children stay in its group, so whatever ends the test
        // without unwinding (Ctrl-C, a runner's time-out) ends them too.
        bool ownProcessGroup = true;
        std::chrono::milliseconds grace = std::chrono::seconds(5); // from TERM to KILL
    };

    // The options of a test's child: in the test's process group, stderr kept with stdout.
    static SOptions ForTest(std::string outputFile = {});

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
    // The end of what it wrote to its output file, for a message about it.
    std::string OutputTail(std::size_t bytes = 2000) const;
    // TERM, then KILL after the grace (the options' when none is given), and reaped. Nothing
    // when not running.
    void End();
    void End(std::chrono::milliseconds grace);
    // KILL at once, as a crash would end it, and reaped.
    void Kill();

private:
    void Release();

    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_status = 0;
    std::chrono::milliseconds m_grace = std::chrono::seconds(5);
    std::string m_name;
    std::string m_outputFile;
    Clock::time_point m_startedAt{};
};
