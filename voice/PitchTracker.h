#pragma once
// The microphone's pitch, frame by frame: aubio underneath, the voice's filter on top (see
// CVoiceFilter). Takes mono float blocks of any size at the device's rate on the capture
// thread and hands each completed frame to a sink on that same thread; allocates nothing
// after construction.

#include "PitchFrame.h"
#include "PitchTrackerOptions.h"
#include "VoiceFilter.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace voice {

class CPitchTracker {
public:
    using Sink = std::function<void(const SPitchFrame&)>;

    // The options' sizes are for 48 kHz; another rate scales them (to the nearest power of
    // two) so a frame spans the same time. Throws std::runtime_error when aubio refuses.
    CPitchTracker(double sampleRate, Sink sink, const SPitchTrackerOptions& options = {});
    ~CPitchTracker();
    CPitchTracker(const CPitchTracker&) = delete;
    CPitchTracker& operator=(const CPitchTracker&) = delete;

    // Any number of samples, from the capture thread.
    void Feed(const float* samples, std::size_t count);

    // Forgets the past and restarts the clock at 0 (the capture restarted).
    void Reset();

    double SampleRate() const { return m_rate; }
    std::size_t BufferSize() const { return m_bufferSize; }
    std::size_t HopSize() const { return m_hopSize; }
    // The sizes used at this rate for sizes chosen at 48 kHz.
    static std::size_t ScaledFor(double sampleRate, std::size_t sizeAt48k);

private:
    void AnalyseHop();

    const double m_rate;
    const SPitchTrackerOptions m_options;
    const std::size_t m_bufferSize;
    const std::size_t m_hopSize;
    Sink m_sink;
    struct SAubio; // aubio's objects, kept out of this header
    std::unique_ptr<SAubio> m_aubio;
    std::size_t m_filled = 0;
    std::vector<double> m_hopEnergy; // the window's hops, for its level
    std::size_t m_hopIndex = 0;
    double m_windowEnergy = 0.0;
    std::size_t m_hops = 0; // since the start: the clock
    CVoiceFilter m_filter;
};

} // namespace voice
