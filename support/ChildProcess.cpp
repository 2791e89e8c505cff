/*
 * Starts a program with posix_spawnp and keeps its pid until it is reaped. Every ending path
 * (IsRunning seeing an exit, End, Kill, the destructor, move-assignment) goes through waitpid and
 * then Release, which forgets the pid and closes the stdin pipe. Start builds owned strings for
 * the arguments and environment plus null-terminated pointer lists, sets the child's signal mask
 * and defaults, and wires its standard streams through file actions. End sends TERM, polls
 * IsRunning every 5 ms until the grace runs out, then falls back to Kill. A pid of -1 or less
 * marks an object holding no child, which makes every ending call do nothing.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

// The POSIX process environment, which has to be declared by hand.
extern char** environ;

namespace {

// Our environment with the changes applied, as "NAME=value" strings.
std::vector<std::string> MergedEnvironment(const CChildProcess::Environment& changes) {
    // A map lets a change replace an inherited variable of the same name, and yields the merged
    // list sorted by name. Entries without '=' are dropped.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // With changes {{"HOME","/tmp/h"},{"DISPLAY",nullopt}}, HOME is replaced by /tmp/h and DISPLAY
    // is removed entirely.
    for (const auto& [name, value] : changes) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> merged;
    for (const auto& [name, value] : variables)
        merged.push_back(name + "=" + value);
    return merged;
}

// The pointers point into the strings' own buffers, so the vector of strings must outlive the
// spawn and must not change size in the meantime.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    // posix_spawnp finds the end of argv and envp by this null entry.
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's attribute and file-action objects, released whatever happens.
class CSpawnSetup {
public:
    CSpawnSetup() {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
    }
    ~CSpawnSetup() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    CSpawnSetup(const CSpawnSetup&) = delete;
    CSpawnSetup& operator=(const CSpawnSetup&) = delete;

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

} // namespace

CChildProcess::SOptions CChildProcess::ForTest(std::string outputFile) {
    SOptions options;
    options.outputFile = std::move(outputFile);
    options.ownProcessGroup = false;
    // Generous for a loaded machine, and a JACK tool on a server that waits for every client
    // takes a client time-out to go.
    options.grace = std::chrono::seconds(10);
    return options;
}

CChildProcess::~CChildProcess() {
    End();
}

// The source is left with pid and stdin at -1, so its destructor ends nothing and closes nothing.
CChildProcess::CChildProcess(CChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_stdin(std::exchange(other.m_stdin, -1)),
      m_status(other.m_status), m_grace(other.m_grace), m_name(std::move(other.m_name)),
      m_outputFile(std::move(other.m_outputFile)), m_startedAt(other.m_startedAt) {}

CChildProcess& CChildProcess::operator=(CChildProcess&& other) noexcept {
    if (this != &other) {
        // The current child is ended first; otherwise, overwriting m_pid would leave that child
        // running and never reaped.
        End();
        m_pid = std::exchange(other.m_pid, -1);
        m_stdin = std::exchange(other.m_stdin, -1);
        m_status = other.m_status;
        m_grace = other.m_grace;
        m_name = std::move(other.m_name);
        m_outputFile = std::move(other.m_outputFile);
        m_startedAt = other.m_startedAt;
    }
    return *this;
}

void CChildProcess::Start(const std::vector<std::string>& argv, const SOptions& options) {
    // Ends any child still held, so calling Start twice never orphans the first one.
    End();
    // at(0) throws std::out_of_range on an empty argv before anything is spawned.
    m_name = argv.at(0);
    // A copy, because Pointers needs writable char buffers.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = MergedEnvironment(options.environment);
    std::vector<char*> argPointers = Pointers(arguments);
    std::vector<char*> envPointers = Pointers(environment);

    CSpawnSetup setup;
    // SETSIGMASK with an empty set unblocks every signal in the child. SETSIGDEF resets INT, TERM,
    // HUP and PIPE to their default action, so a signal this process ignores is not ignored in the
    // child as well.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.ownProcessGroup)
        flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setflags(&setup.m_attributes, flags);
    // Process group 0 means a new group whose id is the child's pid. This only takes effect when
    // SETPGROUP is among the flags.
    posix_spawnattr_setpgroup(&setup.m_attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.m_attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&setup.m_attributes, &defaults);

    int stdinPipe[2] = {-1, -1};
    if (options.holdStdinOpen) {
        // With O_CLOEXEC, neither end of the pipe reaches the child except through the dup2 onto
        // stdin, which gives the new descriptor no close-on-exec flag.
        if (::pipe2(stdinPipe, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe for " + m_name);
        posix_spawn_file_actions_adddup2(&setup.m_actions, stdinPipe[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&setup.m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    const std::string output = options.outputFile.empty() ? "/dev/null" : options.outputFile;
    // O_TRUNC empties the file at each start, so OutputTail reads only this run's output.
    posix_spawn_file_actions_addopen(&setup.m_actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (options.discardErrors)
        posix_spawn_file_actions_addopen(&setup.m_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&setup.m_actions, STDOUT_FILENO, STDERR_FILENO);
    if (options.passFd >= 0)
        posix_spawn_file_actions_adddup2(&setup.m_actions, options.passFd, 3);

    pid_t pid = -1;
    // The clock is read before the spawn, so StartedAt is never later than the exec.
    m_startedAt = Clock::now();
    const int result = posix_spawnp(&pid, argPointers[0], &setup.m_actions, &setup.m_attributes,
                                    argPointers.data(), envPointers.data());
    // The read end belongs to the child alone; the parent closes its copy whether or not the spawn
    // worked.
    if (stdinPipe[0] >= 0)
        ::close(stdinPipe[0]);
    if (result != 0) {
        // On failure nothing is stored, so the object stays not running and holds no descriptor.
        if (stdinPipe[1] >= 0)
            ::close(stdinPipe[1]);
        // posix_spawnp returns the error number instead of setting errno, which is why result is
        // passed to strerror.
        throw std::runtime_error(m_name + " could not be started: " + std::strerror(result));
    }
    m_pid = pid;
    m_stdin = stdinPipe[1];
    m_status = 0;
    m_grace = options.grace;
    m_outputFile = options.outputFile;
}

bool CChildProcess::IsRunning() {
    if (m_pid <= 0)
        return false;
    int status = 0;
    // With WNOHANG, waitpid returns the pid only once the child has ended; a still-running child
    // gives 0.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_status = status;
        // Once reaped, the pid may be reused by the system, so it is forgotten at once.
        Release();
        return false;
    }
    return true;
}

std::string CChildProcess::Describe() {
    if (IsRunning())
        return "running";
    // Describe can reap the child through IsRunning. A status of 0x0100 reads as "exited with 1",
    // and a child killed by SIGSEGV reads as "killed by signal 11 (...)".
    if (WIFSIGNALED(m_status))
        return "killed by signal " + std::to_string(WTERMSIG(m_status)) + " (" +
               strsignal(WTERMSIG(m_status)) + ")";
    return "exited with " + std::to_string(WEXITSTATUS(m_status));
}

std::string CChildProcess::OutputTail(std::size_t bytes) const {
    if (m_outputFile.empty())
        return {};
    std::ifstream stream(m_outputFile);
    std::stringstream text;
    text << stream.rdbuf();
    const std::string all = text.str();
    // For a 5000-byte file and bytes = 2000, the result is the last 2000 bytes, starting at offset
    // 3000.
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

void CChildProcess::End() {
    End(m_grace);
}

void CChildProcess::Kill() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_status = status;
    Release();
}

void CChildProcess::End(std::chrono::milliseconds grace) {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + grace;
    // With a grace of zero the loop never runs, and End goes straight to Kill.
    while (Clock::now() < deadline) {
        if (!IsRunning())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reached only when the grace ran out with the child still alive.
    Kill();
}

void CChildProcess::Release() {
    m_pid = -1;
    if (m_stdin >= 0) {
        ::close(m_stdin);
        m_stdin = -1;
    }
}
