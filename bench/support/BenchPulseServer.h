#pragma once
// A desktop's sound server for the benchmarks: PulseAudio with a null sink as the speakers,
// in a runtime folder of its own, so a program started with Environment() plays into it as it
// would on a learner's desktop (PipeWire answers the same protocol). Needs the Debian package
// pulseaudio; runs as root too (no system mode, no autospawn).

#include "support/ChildProcess.h"

#include <filesystem>
#include <string>

namespace bench {

class CBenchPulseServer {
public:
    // Starts the server in folder/pulse-runtime and waits until its socket answers; throws
    // std::runtime_error when it cannot.
    CBenchPulseServer(const std::filesystem::path& folder, const std::string& logFile);
    ~CBenchPulseServer();
    CBenchPulseServer(const CBenchPulseServer&) = delete;
    CBenchPulseServer& operator=(const CBenchPulseServer&) = delete;

    // What a program needs to find this server (and no JACK server: the benchmark's own is
    // named elsewhere).
    CChildProcess::Environment Environment() const;
    // The count of streams playing into the speakers (pactl), or -1 when it cannot be read.
    int PlayingStreams() const;

private:
    std::filesystem::path m_runtime;
    CChildProcess m_process;
};

} // namespace bench
