#pragma once
// How the pitch tracker listens: aubio's method and frame sizes, and the voice's own layer
// above it (the voicing gate, the octave guard, the smoothing).

#include "PitchMethod.h"

#include <cstddef>
#include <optional>

namespace voice {

struct SPitchTrackerOptions {
    EPitchMethod method = EPitchMethod::YinFast;
    // A second method whose pitch is taken when the first is unsure (its confidence under
    // secondBelow): yin's period blurs when a drone sounds with the voice, where a comb over
    // the spectrum still finds the voice's harmonics. The first method's confidence still
    // gates the voicing.
    std::optional<EPitchMethod> secondMethod = EPitchMethod::MComb;
    double secondBelow = 0.97;
    // The defaults were chosen by measuring every method and several sizes on the test voice
    // set (bench/voice). At 48 kHz: 43 ms of window reaches down to a bass's 65 Hz with two
    // periods to spare; 10.7 ms between frames samples a 6 Hz vibrato 15 times a cycle and
    // keeps two methods under 3 % of a core. Both scale with the device's rate (see
    // CPitchTracker::ScaledFor).
    std::size_t bufferSize = 2048;
    std::size_t hopSize = 512;

    // aubio's own silence threshold (dB of full scale): below it, no pitch is sought.
    double silenceDb = -60.0;
    // The voicing gate: a frame quieter than this, or less sure than this, is unvoiced.
    double gateDb = -55.0;
    double minConfidence = 0.7;
    // Pitches outside what any voice sings are unvoiced, whatever aubio says.
    double lowestHz = 60.0;
    double highestHz = 1600.0;

    // The octave guard: a frame an octave off the recent frames is folded back, unless the
    // new octave holds this long (a leap the singer meant).
    bool octaveGuard = true;
    double octaveHoldSeconds = 0.06;
    // The median that smooths single-frame outliers (odd; 1 turns it off). Three frames are
    // 16 ms at the default hop: far shorter than a vibrato's 170 ms period.
    std::size_t medianFrames = 3;
    bool voicingGate = true;
};

} // namespace voice
