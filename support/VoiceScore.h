#pragma once
// How well a pitch tracker's frames match an item's truth: the figures the benchmark prints
// and the tests assert on.

#include "VoiceItem.h"
#include "voice/PitchFrame.h"

#include <cstddef>
#include <vector>

struct SVoiceScore {
    std::size_t scored = 0;   // frames whose window lies inside a note
    std::size_t within50 = 0; // of those, within 50 cents of the truth
    std::size_t within25 = 0;
    std::size_t octaveErrors = 0;  // an octave or two off (±100 cents)
    std::size_t missed = 0;        // unvoiced where a note sounds
    std::size_t unvoicedTruth = 0; // frames whose window holds no voice
    std::size_t falseVoiced = 0;   // of those, given a pitch
    double depthRatioSum = 0.0;    // tracked against true vibrato depth, per note
    std::size_t depthNotes = 0;
    std::vector<double> delays;      // seconds from a note's start to its pitch, per note
    std::vector<double> centsErrors; // per scored, voiced frame

    void Add(const SVoiceScore& other);
    double Within50() const { return scored ? double(within50) / double(scored) : 0.0; }
    double Within25() const { return scored ? double(within25) / double(scored) : 0.0; }
    double OctaveRate() const { return scored ? double(octaveErrors) / double(scored) : 0.0; }
    double FalseVoicedRate() const {
        return unvoicedTruth ? double(falseVoiced) / double(unvoicedTruth) : 0.0;
    }
    double DepthKept() const { return depthNotes ? depthRatioSum / double(depthNotes) : 0.0; }
    double MedianDelay() const;
};

class CVoiceScorer {
public:
    // window: the seconds of audio each frame analyses; lag: how long after the middle of
    // its window a frame is stamped beyond half the window (the tracker's smoothing).
    // A frame stamped t is compared with the truth at t - window / 2 - lag.
    static SVoiceScore Score(const SVoiceItem& item, const std::vector<voice::SPitchFrame>& frames,
                             double window, double lag);

    static double Cents(double hz, double reference);
};
