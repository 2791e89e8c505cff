#pragma once
// Sings into a test's PulseAudio voice source: a sine (or silence) written at about the pace a
// microphone would deliver it, on a thread of its own, until stopped or the server goes.

#include "support/PulseServer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

class CSineFeeder {
public:
    // amplitude: of full scale; 0 writes silence.
    CSineFeeder(CPulseServer& server, double hz, double amplitude)
        : m_thread([this, &server, hz, amplitude] { Run(server, hz, amplitude); }) {}
    ~CSineFeeder() { Stop(); }
    CSineFeeder(const CSineFeeder&) = delete;
    CSineFeeder& operator=(const CSineFeeder&) = delete;

    void Stop() {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Run(CPulseServer& server, double hz, double amplitude) {
        constexpr int kChunk = CPulseServer::kRate / 100;
        std::vector<std::int16_t> chunk(kChunk);
        auto next = std::chrono::steady_clock::now();
        for (long n = 0; !m_stop.load(); n += kChunk) {
            for (int i = 0; i < kChunk; ++i)
                chunk[i] = static_cast<std::int16_t>(std::lround(
                    32767.0 * amplitude *
                    std::sin(2 * std::numbers::pi * hz * double(n + i) / CPulseServer::kRate)));
            if (!server.Write(chunk))
                return;
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }

    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
