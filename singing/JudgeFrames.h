#pragma once
// Frames in, verdicts out: a list of pitch frames run through the gate, the detector and the
// judge as the quiz would run them, each verdict with its timing. For tests and for the pitch
// benchmark's "note verdicts right" and "verdict delay".

#include "singing/ListenGate.h"
#include "singing/SungNoteDetector.h"
#include "singing/SungNoteJudge.h"
#include "voice/PitchFrame.h"

#include <optional>
#include <span>
#include <vector>

namespace singing {

struct SFrameRun {
    SDetectorOptions detector;
    SJudgeOptions judge;
    std::vector<int> question;  // the notes asked
    std::optional<int> droneSa; // the drone sounding, if any
    struct SPlayback {
        double start;
        double end;
    };
    std::vector<SPlayback> playbacks; // the program's own sounds, in the frames' clock
};

struct STimedVerdict {
    SSungNote reported; // as told when it held long enough
    SVerdict verdict;   // of the reported pitch
    double delay = 0.0; // from its stable part's start to the report, seconds
    SSungNote ended;    // its final pitch and duration (the end of input ends it)
};

std::vector<STimedVerdict> JudgeFrames(std::span<const voice::SPitchFrame> frames,
                                       const SFrameRun& run);

} // namespace singing
