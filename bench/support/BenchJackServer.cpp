#include "BenchJackServer.h"

#include "InterruptGuard.h"

#include <jack/jack.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;

void Quiet(const char*) {}

CChildProcess::SOptions Output(const std::string& file) {
    CChildProcess::SOptions options;
    options.outputFile = file;
    return options;
}

bool ServerAnswers() {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("harmovo-bench-ping", JackNoStartServer, &status);
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

} // namespace

void CBenchJackServer::PrepareEnvironment() {
    ::setenv("JACK_DEFAULT_SERVER", kName, 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
}

CBenchJackServer::CBenchJackServer(int rate, int period, const std::string& logFile)
    : m_rate(rate), m_period(period) {
    PrepareEnvironment();
    Lock();
    if (ServerAnswers()) {
        throw std::runtime_error(std::string("a JACK server named ") + kName +
                                 " is already running (left over from a killed benchmark?); "
                                 "end it first");
    }
    // The client time-out is also how long the server keeps the clients of a program that
    // was ended (TERM) in the middle of a cycle, and the next run of it waits for their
    // names: 2 s still lets a busy machine stall a client without real-time scheduling.
    m_process.Start({"jackd", "-n", kName, "--no-realtime", "-t", "2000", "-d", "dummy", "-r",
                     std::to_string(rate), "-p", std::to_string(period)},
                    Output(logFile));
    // Ready in about half a second here; the bound is generous for a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        CInterruptGuard::Check();
        if (!m_process.IsRunning())
            throw std::runtime_error("jackd ended at once (is the package jackd2 installed? "
                                     "its output is in " +
                                     logFile + ")");
        if (ServerAnswers())
            return;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("jackd did not answer within 20 s");
}

CBenchJackServer::~CBenchJackServer() {
    m_process.End();
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock
}

void CBenchJackServer::Lock() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "harmovo-bench-jack.lock").string();
    m_lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_lockFd < 0)
        throw std::runtime_error("the lock file " + path + " could not be opened");
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    bool told = false;
    while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        CInterruptGuard::Check();
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("another benchmark held the JACK server for over 2 minutes");
        if (!told)
            std::fprintf(stderr, "waiting for another benchmark's JACK server to end...\n");
        told = true;
        std::this_thread::sleep_for(200ms);
    }
}

} // namespace bench
