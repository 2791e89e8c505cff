#include "JackServer.h"

#include "midi/JackProbe.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

// One fixed name: JACK keeps a registry of at most eight server names in shared memory, and a
// name per process would use it up over a few runs. The tests that start a server hold a
// lock, so two of them never run at once.
CJackServer::CJackServer(Cycles cycles) : m_name("harmovo-test") {
    // Every JACK client of this process, and the tools it starts, use this server.
    ::setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    midi::CJackProbe::PrepareEnvironment();

    // Without real-time scheduling a busy machine can starve a client for a while: a long
    // client time-out keeps the server from dropping it, and a longer period keeps the
    // per-cycle work small.
    std::vector<std::string> command = {"jackd", "-n", m_name, "--no-realtime", "-t", "10000"};
    if (cycles == Cycles::WaitForEveryClient)
        command.insert(command.begin() + 1, "-S");
    for (const char* arg : {"-d", "dummy", "-r", "48000", "-p", "512"})
        command.emplace_back(arg);
    m_pid = Spawn(command);
    if (m_pid < 0) {
        m_error = "jackd could not be started (install the package jackd2)";
        return;
    }
    // Ready in well under a second here; the bound is generous for a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "jackd ended at once";
            return;
        }
        if (midi::CJackProbe::IsServerRunning()) {
            m_ready = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_error = "jackd did not answer within 20 s";
}

CJackServer::~CJackServer() {
    Stop();
    ::unsetenv("JACK_DEFAULT_SERVER");
}

void CJackServer::Stop() {
    End(m_pid);
    m_pid = -1;
    m_ready = false;
}

pid_t CJackServer::Spawn(const std::vector<std::string>& argv, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = outputFile.empty() ? "/dev/null" : outputFile;
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

void CJackServer::End(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}
