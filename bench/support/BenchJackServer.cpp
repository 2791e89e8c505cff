#include "BenchJackServer.h"

#include <stdexcept>

namespace bench {

namespace {

CJackServer::SOptions BenchServer(int rate, int period, const std::string& logFile) {
    CJackServer::SOptions options;
    options.name = CBenchJackServer::kName;
    options.rate = rate;
    options.period = period;
    // The client time-out is also how long the server keeps the clients of a program that
    // was ended (TERM) in the middle of a cycle, and the next run of it waits for their
    // names: 2 s still lets a busy machine stall a client without real-time scheduling.
    options.clientTimeoutMs = 2000;
    options.logFile = logFile;
    options.ownProcessGroup = true;
    return options;
}

} // namespace

CBenchJackServer::CBenchJackServer(int rate, int period, const std::string& logFile)
    : CJackServer(BenchServer(rate, period, logFile)) {
    if (!IsReady())
        throw std::runtime_error(Error());
}

} // namespace bench
