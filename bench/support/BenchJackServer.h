#pragma once
// The benchmarks' own JACK server: dummy backend (no sound hardware), a chosen period and rate,
// and one fixed name ("harmovo-bench"). JACK keeps a registry of only eight server names, so a
// name per run would use it up; a lock file keeps two benchmarks from using the name at once.
// Every JACK client of this process, and every program it starts, uses this server.

#include "ChildProcess.h"

#include <string>

namespace bench {

class CBenchJackServer {
public:
    static constexpr const char* kName = "harmovo-bench";

    // Starts jackd and waits until it answers; throws std::runtime_error when it cannot.
    CBenchJackServer(int rate, int period, const std::string& logFile);
    ~CBenchJackServer();
    CBenchJackServer(const CBenchJackServer&) = delete;
    CBenchJackServer& operator=(const CBenchJackServer&) = delete;

    int Rate() const { return m_rate; }
    int Period() const { return m_period; }
    double PeriodMs() const { return 1000.0 * m_period / m_rate; }
    // True while jackd runs.
    bool IsRunning() { return m_process.IsRunning(); }

    // Makes libjack in this process quiet, and keeps it from starting a server of its own.
    static void PrepareEnvironment();

private:
    void Lock();

    int m_rate;
    int m_period;
    int m_lockFd = -1;
    CChildProcess m_process;
};

} // namespace bench
