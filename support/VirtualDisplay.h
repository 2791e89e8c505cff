#pragma once
// An X server of a test's or a benchmark's own (Xvfb). The server picks a display number that no
// other X server holds (-displayfd) and tells it once it accepts connections, so there is neither a
// race for the number nor any polling for readiness.

#include "ChildProcess.h"

#include <string>

class CVirtualDisplay {
public:
    // Throws std::runtime_error when Xvfb cannot be started or does not answer. A test's
    // display stays in its process group (see CChildProcess::SOptions).
    explicit CVirtualDisplay(const std::string& logFile, const std::string& screen = "1280x1024x24",
                             bool ownProcessGroup = true);
    const std::string& Name() const { return m_name; } // ":N"
    // Ends the server now (TERM), and waits for it to end.
    void End() { m_process.End(); }

private:
    CChildProcess m_process;
    std::string m_name;
};
