#pragma once
// What a voice needs on top of aubio's raw frames: a voicing gate (level and confidence), a
// guard against octave jumps, and a short median that removes single-frame outliers while
// keeping a vibrato's depth. Fed one raw frame at a time; allocates nothing after
// construction.

#include "PitchFrame.h"
#include "PitchTrackerOptions.h"

#include <array>
#include <cstddef>

namespace voice {

class CVoiceFilter {
public:
    // hopSeconds: the time between frames (the octave guard's hold is counted in frames).
    CVoiceFilter(const SPitchTrackerOptions& options, double hopSeconds);

    // One raw frame from aubio (hz 0: aubio found none); returns the frame to hand on.
    SPitchFrame Filter(const SPitchFrame& raw);

    // Forgets the past: the next frame starts a new phrase.
    void Reset();

    // Frames after which a voiced neighbourhood is forgotten: a new phrase may begin in any
    // octave.
    static constexpr double kForgetSeconds = 0.15;

private:
    bool IsVoiced(const SPitchFrame& raw) const;
    double GuardOctave(double semitones);
    double Median(double semitones);
    bool Reference(double& reference) const;

    static constexpr std::size_t kNeighbourhood = 9; // frames the guard compares against
    static constexpr std::size_t kMaxMedian = 9;

    const SPitchTrackerOptions m_options;
    const std::size_t m_holdFrames;
    const std::size_t m_forgetFrames;
    const std::size_t m_medianFrames;

    std::array<double, kNeighbourhood> m_recent{}; // accepted pitches, in semitones
    std::size_t m_recentCount = 0;
    std::size_t m_recentNext = 0;
    int m_pendingOctaves = 0; // the octave shift that is waiting to prove itself
    std::size_t m_pendingFrames = 0;
    std::size_t m_unvoicedFrames = 0;

    std::array<double, kMaxMedian> m_window{};
    std::size_t m_windowCount = 0;
    std::size_t m_windowNext = 0;
};

} // namespace voice
