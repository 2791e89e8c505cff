#pragma once
// A PulseAudio server of a test's or a benchmark's own, standing in for a desktop's sound
// server with a microphone: a private runtime folder and configuration, a null sink for the
// loudspeakers, and a pipe source ("voice", 48 kHz mono 16-bit) as the default source, so raw
// samples written into its FIFO arrive as what the microphone hears. Every PulseAudio client
// of this process uses it from construction on (and no other, even after Stop). Ended with
// TERM by its process id when the object goes.

#include "ChildProcess.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CPulseServer {
public:
    static constexpr int kRate = 48000;

    CPulseServer();
    ~CPulseServer();
    CPulseServer(const CPulseServer&) = delete;
    CPulseServer& operator=(const CPulseServer&) = delete;

    // False (with the reason in Error()) when pulseaudio could not be started or never answered.
    bool IsReady() const { return m_ready; }
    const std::string& Error() const { return m_error; }
    // The voice source's name as the server describes it (what a capture library lists).
    std::string SourceName() const;
    bool IsRunning() { return m_process.IsRunning(); }
    pid_t Pid() const { return m_process.Pid(); }

    // Writes samples into the voice source; false once the server has gone. Blocks while the
    // server has not read what came before (the FIFO holds about 0.3 s).
    bool Write(const std::vector<std::int16_t>& samples);
    // Stops the server as a crash would (KILL), and waits for it to end.
    void Kill();

    // Makes this process's PulseAudio clients use no server at all (and start none).
    static void PointAtNothing();

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_fifo;
    std::string m_error;
    bool m_ready = false;
    int m_writer = -1;
    CChildProcess m_process;
};
