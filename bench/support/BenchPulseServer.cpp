/*
 * Starts a PulseAudio daemon in a runtime folder of its own, with a null sink named speakers as
 * the default. The constructor returns only once pactl can reach the daemon. Environment() points
 * a child at the same folder, PlayingStreams() counts sink inputs through pactl, and the
 * destructor ends the daemon.
 */
#include "BenchPulseServer.h"

#include "support/InterruptGuard.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;

// A command's output, or nullopt when it could not run or failed.
std::optional<std::string> Run(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    // A nonzero exit status discards whatever the command printed.
    return ::pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

} // namespace

CBenchPulseServer::CBenchPulseServer(const std::filesystem::path& folder,
                                     const std::string& logFile)
    : m_runtime(folder / "pulse-runtime") {
    std::filesystem::create_directories(m_runtime);
    // XDG runtime folders are meant to be private to their owner (mode 0700).
    std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
    const std::filesystem::path config = folder / "pulse-server.pa";
    std::ofstream(config) << "load-module module-native-protocol-unix\n"
                             "load-module module-null-sink sink_name=speakers\n"
                             "set-default-sink speakers\n";
    CChildProcess::SOptions options;
    options.outputFile = logFile;
    options.environment = Environment();
    // -n skips the default startup script, so only the three lines above load; an idle time of -1
    // keeps the daemon up with no clients.
    m_process.Start({"pulseaudio", "-n", "-F", config.string(), "--exit-idle-time=-1",
                     "--daemonize=no", "--system=false"},
                    options);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        // A throw here still ends pulseaudio: m_process is already constructed, so its own
        // destructor runs.
        CInterruptGuard::Check();
        if (!m_process.IsRunning())
            throw std::runtime_error("pulseaudio ended at once (is the package pulseaudio "
                                     "installed? its output is in " +
                                     logFile + ")");
        // pactl reaching the server is the sign that it answers, whatever the count.
        if (PlayingStreams() >= 0)
            return;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("pulseaudio did not answer within 20 s");
}

CBenchPulseServer::~CBenchPulseServer() {
    m_process.End();
}

CChildProcess::Environment CBenchPulseServer::Environment() const {
    // PULSE_SERVER is removed so clients look for the socket in XDG_RUNTIME_DIR; the JACK
    // variables aim at a server name nothing runs and forbid starting one.
    return {{"XDG_RUNTIME_DIR", m_runtime.string()},
            {"PULSE_SERVER", std::nullopt},
            {"JACK_DEFAULT_SERVER", "harmovo-bench-none"},
            {"JACK_NO_START_SERVER", "1"}};
}

int CBenchPulseServer::PlayingStreams() const {
    const auto text = Run("XDG_RUNTIME_DIR='" + m_runtime.string() +
                          "' pactl list short sink-inputs 2>/dev/null");
    if (!text)
        return -1;
    int lines = 0;
    for (char c : *text)
        lines += c == '\n';
    return lines;
}

} // namespace bench
