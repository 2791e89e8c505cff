/*
 * Starts Xvfb with the write end of a pipe handed over as passFd and -displayfd telling it to
 * print its chosen display number on descriptor 3, then reads that number from the read end. CPipe
 * owns both descriptors, so they are closed on every exit, each throw included.
 */
#include "VirtualDisplay.h"

#include "InterruptGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

// A pipe's two ends, closed when it goes.
class CPipe {
public:
    CPipe() {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe for Xvfb");
    }
    ~CPipe() {
        CloseWriteEnd();
        ::close(m_fds[0]);
    }
    CPipe(const CPipe&) = delete;
    CPipe& operator=(const CPipe&) = delete;
    int ReadEnd() const { return m_fds[0]; }
    int WriteEnd() const { return m_fds[1]; }
    void CloseWriteEnd() {
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
        m_fds[1] = -1;
    }

private:
    int m_fds[2] = {-1, -1};
};

} // namespace

CVirtualDisplay::CVirtualDisplay(const std::string& logFile, const std::string& screen,
                                 bool ownProcessGroup) {
    CPipe pipe;
    CChildProcess::SOptions spawn;
    spawn.outputFile = logFile;
    spawn.passFd = pipe.WriteEnd();
    spawn.ownProcessGroup = ownProcessGroup;
    m_process.Start({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, spawn);
    pipe.CloseWriteEnd(); // the end of file then tells that Xvfb ended

    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Reads may split the number, so chunks accumulate until the text ends with the newline Xvfb
    // writes after it.
    while (number.empty() || number.back() != '\n') {
        CInterruptGuard::Check();
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("Xvfb did not answer within 20 s (see " + logFile + ")");
        pollfd wait{pipe.ReadEnd(), POLLIN, 0};
        // The 50 ms poll timeout lets the interrupt check and the deadline run between waits; a
        // timeout or a poll error just loops.
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = ::read(pipe.ReadEnd(), buffer, sizeof buffer);
        if (got == 0)
            throw std::runtime_error("Xvfb ended at once (is the package xvfb installed? see " +
                                     logFile + ")");
        if (got > 0)
            number.append(buffer, static_cast<std::size_t>(got));
    }
    // Drops the newline, so an answer of "1\n" gives the name ":1".
    number.pop_back();
    m_name = ":" + number;
}
