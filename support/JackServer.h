#pragma once
// A JACK server of a test's or a benchmark's own: dummy backend, no sound hardware, a name of
// its own so it meets no other server. Every JACK client of this process, and every program
// it starts, uses it. Ended with TERM by its process id when the object goes, whatever the
// outcome.
//
// One fixed name per user of it ("harmovo-test", "harmovo-bench"): JACK keeps a registry of
// only eight server names in shared memory, and a name per run would use it up over a few
// runs. A lock file named after the server keeps two processes from running it at once.

#include "ChildProcess.h"

#include <string>

class CJackServer {
public:
    // How the server meets a client that is late for a cycle (a loaded machine without
    // real-time scheduling makes that common). Asynchronous, it starts the next cycle anyway
    // and runs the late cycle's clients again: a writer run twice for one cycle overwrites
    // MIDI that no reader has seen, so notes vanish between any two clients, ours or not.
    // Waiting for every client loses nothing, but a stock tool that is told to end then
    // takes ten client time-outs to go (a test child's grace covers one).
    enum class Cycles { SkipLateClients, WaitForEveryClient };

    struct SOptions {
        std::string name = "harmovo-test";
        int rate = 48000;
        // Without real-time scheduling a busy machine can starve a client for a while: a long
        // client time-out keeps the server from dropping it, and a longer period keeps the
        // per-cycle work small.
        int period = 512;
        int clientTimeoutMs = 10000;
        Cycles cycles = Cycles::SkipLateClients;
        std::string logFile; // jackd's output; empty: none
        // A benchmark's server keeps out of Ctrl-C, so the benchmark can end its clients
        // before it (a client whose server vanishes may crash).
        bool ownProcessGroup = false;
    };

    // A test's server: 48 kHz, period 512.
    CJackServer() : CJackServer(SOptions{}) {}
    explicit CJackServer(Cycles cycles);
    // Starts jackd and waits until it answers. IsReady() tells how that went; throws only
    // CInterrupted, after Ctrl-C in a benchmark.
    explicit CJackServer(SOptions options);
    ~CJackServer();
    CJackServer(const CJackServer&) = delete;
    CJackServer& operator=(const CJackServer&) = delete;

    // False (with the reason in Error()) when jackd could not be started or never answered.
    bool IsReady() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    const std::string& Name() const { return m_options.name; }
    int Rate() const { return m_options.rate; }
    int Period() const { return m_options.period; }
    double PeriodMs() const { return 1000.0 * m_options.period / m_options.rate; }
    // True while jackd runs.
    bool IsRunning() { return m_process.IsRunning(); }

    // Stops the server now, as a crash or a user would (TERM), and waits for it to end; the
    // name is free for another server after that.
    void Stop();

    // Makes every JACK client of this process, and the programs it starts, use the named
    // server, never start one of their own, and keep libjack's messages off stderr.
    static void PrepareEnvironment(const std::string& name);

private:
    bool AnotherRuns();
    bool Start();
    bool Ended();
    bool Lock();
    void Unlock();

    SOptions m_options;
    std::string m_error;
    bool m_ready = false;
    int m_lockFd = -1;
    CChildProcess m_process;
};
