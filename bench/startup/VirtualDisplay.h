#pragma once
// An X server of the benchmark's own (Xvfb). The server picks a display number that no other
// X server holds (-displayfd) and tells it once it accepts connections, so there is neither a
// race for the number nor any polling for readiness.

#include "support/ChildProcess.h"

#include <string>

namespace bench {

class CVirtualDisplay {
public:
    // Throws std::runtime_error when Xvfb cannot be started or does not answer.
    explicit CVirtualDisplay(const std::string& logFile);
    const std::string& Name() const { return m_name; } // ":N"

private:
    CChildProcess m_process;
    std::string m_name;
};

} // namespace bench
