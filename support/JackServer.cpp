/*
 * Runs a private jackd. The constructor points this process's JACK environment at the server's
 * name, takes an exclusive lock file named after it, checks that no server of that name already
 * answers, spawns jackd with the dummy driver, and polls until the probe sees it. Failures are
 * recorded in m_error instead of thrown, leaving IsReady false and everything undone by Stop; only
 * CInterrupted escapes, after the same cleanup. Stop ends the process before releasing the lock,
 * so a process waiting in Lock never meets a live server of that name.
 */
#include "JackServer.h"

#include "InterruptGuard.h"
#include "midi/JackProbe.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

CJackServer::CJackServer(Cycles cycles)
    : CJackServer([cycles] {
          SOptions options;
          options.cycles = cycles;
          return options;
      }()) {}

CJackServer::CJackServer(SOptions options) : m_options(std::move(options)) {
    PrepareEnvironment(m_options.name);
    try {
        // Start runs only once the lock is held.
        m_ready = Lock() && Start();
    } catch (const CInterrupted&) {
        // A constructor that throws gets no destructor call, so the process and the lock are
        // released here before rethrowing.
        Stop();
        throw;
    } catch (const std::runtime_error& error) { // jackd could not be started
        m_error = error.what();
    }
    if (!m_ready)
        Stop();
}

CJackServer::~CJackServer() {
    Stop();
    ::unsetenv("JACK_DEFAULT_SERVER");
}

void CJackServer::PrepareEnvironment(const std::string& name) {
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    midi::CJackProbe::PrepareEnvironment();
}

bool CJackServer::Start() {
    if (AnotherRuns()) {
        m_error = "a JACK server named " + m_options.name +
                  " is already running (left over from a killed run?); end it first";
        return false;
    }
    std::vector<std::string> command{"jackd"};
    if (m_options.cycles == Cycles::WaitForEveryClient)
        command.emplace_back("-S");
    // With the default options, the command reads: jackd -n harmovo-test --no-realtime -t 10000 -d
    // dummy -r 48000 -p 512.
    for (const std::string& arg : std::initializer_list<std::string>{
             "-n", m_options.name, "--no-realtime", "-t", std::to_string(m_options.clientTimeoutMs),
             "-d", "dummy", "-r", std::to_string(m_options.rate), "-p",
             std::to_string(m_options.period)})
        command.push_back(arg);
    // ForTest supplies a 10 s grace and the log file as output; the process group then follows
    // this server's own options.
    CChildProcess::SOptions spawn = CChildProcess::ForTest(m_options.logFile);
    spawn.ownProcessGroup = m_options.ownProcessGroup;
    m_process.Start(command, spawn);

    // Ready in well under a second here; the bound is generous for a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        CInterruptGuard::Check();
        // A jackd that ends before answering is reported through Ended, with the log file's path
        // if there is one.
        if (!m_process.IsRunning())
            return Ended();
        if (midi::CJackProbe::IsServerRunning())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    m_error = "jackd did not answer within 20 s";
    return false;
}

bool CJackServer::AnotherRuns() {
    // Asked of a stock tool in a process of its own: libjack in a process whose client lost
    // its server corrupts its heap when asked while no server runs.
    CChildProcess listing;
    // jack_lsp exiting with 0 is taken to mean a server of this name answered.
    listing.Start({"jack_lsp"}, CChildProcess::ForTest());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (listing.IsRunning()) {
        CInterruptGuard::Check();
        // After the deadline the check gives up and returns false; the listing's destructor then
        // ends the tool.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return WIFEXITED(listing.ExitStatus()) && WEXITSTATUS(listing.ExitStatus()) == 0;
}

bool CJackServer::Ended() {
    m_error = "jackd ended at once (is the package jackd2 installed?" +
              (m_options.logFile.empty() ? std::string(")")
                                         : " its output is in " + m_options.logFile + ")");
    return false;
}

void CJackServer::Stop() {
    m_process.End();
    m_ready = false;
    Unlock();
}

bool CJackServer::Lock() {
    const std::string path =
        (std::filesystem::temp_directory_path() / (m_options.name + "-jack.lock")).string();
    // Opened with O_CLOEXEC so the lock descriptor is not inherited by jackd or any other program
    // started later.
    m_lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_lockFd < 0) {
        m_error = "the lock file " + path + " could not be opened";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    bool told = false;
    // A non-blocking flock retried every 200 ms lets the interrupt check run between attempts, for
    // up to 120 s.
    while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        CInterruptGuard::Check();
        if (std::chrono::steady_clock::now() > deadline) {
            m_error =
                "another program held the JACK server " + m_options.name + " for over 2 minutes";
            return false;
        }
        // The waiting notice is printed only on the first failed attempt.
        if (!told)
            std::fprintf(stderr, "waiting for another program's JACK server %s to end...\n",
                         m_options.name.c_str());
        told = true;
        std::this_thread::sleep_for(200ms);
    }
    return true;
}

void CJackServer::Unlock() {
    // This object holds the only descriptor on the lock file, so closing it releases the flock.
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock
    m_lockFd = -1;
}
