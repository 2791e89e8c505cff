/*
 * Runs a private pulseaudio daemon from a fresh temporary folder. The constructor writes its
 * configuration, points this process's environment at its socket, starts it through CChildProcess
 * and waits until the pipe source's FIFO accepts a writer. Any failure on the way stops the
 * constructor with m_ready false and the reason in m_error. Write then feeds raw samples through
 * that one descriptor, and the destructor closes it, ends the daemon and removes the folder.
 */
#include "PulseServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

// mkdtemp rewrites the trailing XXXXXX of the buffer in place, so on success pattern holds the
// created folder's path; an empty path tells the constructor that it failed.
std::filesystem::path NewFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "harmovo-pulse-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

} // namespace

CPulseServer::CPulseServer() : m_folder(NewFolder()) {
    // A write to a FIFO whose reader went must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    if (m_folder.empty()) {
        m_error = "no temporary folder";
        return;
    }
    const auto runtime = m_folder / "runtime";
    std::filesystem::create_directories(runtime);
    m_fifo = m_folder / "voice.fifo";
    const auto config = m_folder / "server.pa";
    {
        std::ofstream out(config);
        out << "load-module module-native-protocol-unix auth-anonymous=1\n"
               "load-module module-null-sink sink_name=speakers\n"
               "load-module module-pipe-source source_name=voice file="
            << m_fifo.string() << " format=s16le rate=" << kRate
            << " channels=1\n"
               "set-default-source voice\n";
    }
    const std::string socket = "unix:" + (runtime / "pulse" / "native").string();
    auto options = CChildProcess::ForTest((m_folder / "pulseaudio.log").string());
    options.environment = {{"XDG_RUNTIME_DIR", runtime.string()},
                           {"HOME", m_folder.string()},
                           {"PULSE_SERVER", std::nullopt}};
    // From now on this process's clients reach this server only: never a desktop's, and
    // never one that libpulse starts by itself.
    ::setenv("PULSE_SERVER", socket.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.string().c_str(), 1);
    try {
        // -n skips the default startup script so only server.pa's modules load, an idle time of -1
        // keeps the daemon up between clients, and --daemonize=no keeps the started process the
        // server itself.
        m_process.Start({"pulseaudio", "-n", "-F", config.string(), "--exit-idle-time=-1",
                         "--daemonize=no", "--use-pid-file=no", "--disable-shm=yes"},
                        options);
    } catch (const std::exception& e) {
        m_error = e.what();
        return;
    }
    // Ready once the source made its FIFO; opening it for writing then succeeds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Opening a FIFO write-only without blocking fails until the file exists and a reader holds
    // it, so success means the source is up; the loop also stops early once the daemon has exited.
    while (std::chrono::steady_clock::now() < deadline && m_process.IsRunning()) {
        m_writer = ::open(m_fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (m_writer >= 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (m_writer < 0) {
        m_error =
            "pulseaudio did not come up: " + m_process.Describe() + "\n" + m_process.OutputTail();
        return;
    }
    // Blocking from here: the writer waits for the server as a live source would.
    ::fcntl(m_writer, F_SETFL, ::fcntl(m_writer, F_GETFL) & ~O_NONBLOCK);
    m_ready = true;
}

// The writer closes before the daemon ends, and the folder goes last; the error_code overload
// keeps remove_all from throwing in a destructor.
CPulseServer::~CPulseServer() {
    if (m_writer >= 0)
        ::close(m_writer);
    m_process.End();
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}

std::string CPulseServer::SourceName() const {
    return "Unix FIFO source " + m_fifo.string();
}

// Loops because write may take only part of the buffer. An interrupted call is retried, while a
// failed write, such as EPIPE once the daemon is gone, returns false. Without a writer nothing is
// written and the result is false; an empty vector on a ready server gives true.
bool CPulseServer::Write(const std::vector<std::int16_t>& samples) {
    const auto* bytes = reinterpret_cast<const char*>(samples.data());
    std::size_t left = samples.size() * sizeof(std::int16_t);
    while (left > 0 && m_writer >= 0) {
        const ssize_t written = ::write(m_writer, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return m_writer >= 0;
}

void CPulseServer::Kill() {
    m_process.Kill();
}

void CPulseServer::PointAtNothing() {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/harmovo/pulse/native", 1);
}
