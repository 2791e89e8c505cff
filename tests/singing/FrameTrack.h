#pragma once
// Constructed pitch frames for the sung-note tests: a track is built part by part (held
// pitches, vibrato, glides, silences), each frame 10 ms after the one before, so a test knows
// exactly when each part began.

#include "voice/PitchFrame.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace singing_test {

inline double HzOf(double pitch) {
    return 440.0 * std::exp2((pitch - 69.0) / 12.0);
}

class CFrameTrack {
public:
    static constexpr double kHop = 0.010;

    // The time the next part begins (its first frame's time).
    double Now() const { return m_time + kHop; }

    // pitch(t) as a fractional MIDI note, t from 0 at the part's first frame.
    CFrameTrack& Curve(double seconds, const std::function<double(double)>& pitch,
                       double levelDb = -20.0) {
        const int count = int(std::lround(seconds / kHop));
        for (int i = 0; i < count; ++i) {
            m_time += kHop;
            m_frames.push_back({m_time, HzOf(pitch(i * kHop)), 0.9, levelDb});
        }
        return *this;
    }
    CFrameTrack& Hold(double pitch, double seconds, double levelDb = -20.0) {
        return Curve(
            seconds, [pitch](double) { return pitch; }, levelDb);
    }
    // depth: cents either side of the centre; phase in radians.
    CFrameTrack& Vibrato(double centre, double depthCents, double rateHz, double seconds,
                         double phase = 0.0) {
        return Curve(seconds, [=](double t) {
            return centre +
                   depthCents / 100.0 * std::sin(2.0 * std::numbers::pi * rateHz * t + phase);
        });
    }
    CFrameTrack& Glide(double from, double to, double seconds) {
        return Curve(seconds, [=](double t) { return from + (to - from) * t / seconds; });
    }
    CFrameTrack& Unvoiced(double seconds) {
        const int count = int(std::lround(seconds / kHop));
        for (int i = 0; i < count; ++i) {
            m_time += kHop;
            m_frames.push_back({m_time, 0.0, 0.1, -60.0});
        }
        return *this;
    }

    const std::vector<voice::SPitchFrame>& Frames() const { return m_frames; }

private:
    double m_time = 0.0;
    std::vector<voice::SPitchFrame> m_frames;
};

} // namespace singing_test
