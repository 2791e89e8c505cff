#pragma once
// The benchmarks' own JACK server: the shared server (support/JackServer.h) at a chosen
// period and rate under one fixed name ("harmovo-bench"), its output in a log file, kept out
// of Ctrl-C so the benchmark ends its clients first. A short client time-out: see the source.

#include "support/JackServer.h"

#include <string>

namespace bench {

class CBenchJackServer : public CJackServer {
public:
    static constexpr const char* kName = "harmovo-bench";

    // Starts jackd and waits until it answers; throws std::runtime_error when it cannot.
    CBenchJackServer(int rate, int period, const std::string& logFile);
};

} // namespace bench
