#pragma once
// Decides which pitch frames may be the learner's voice.
//
// The loudspeakers must not answer for the learner: from the moment a question, a replay or
// "Play the Answer" starts sounding until the release tail after it ends (the synthesizer's
// release and the room's echo), nothing is heard.
//
// The drone may sound while the learner sings, and its Sa and Pa leak into the microphone.
// A frame is drone-like when its pitch lies within the drone window of Sa or Pa in any octave
// (the drone's notes, their octaves, and the tracker's octave slips of them). A drone-like
// frame is the voice only when it is clearly louder than the leak: at least the voice margin
// above the leak ceiling. The ceiling is the loudest drone-like frame taken for leak over the
// last few seconds (a few plucks' attacks); it starts at the first drone-like frame heard
// outside a playback, and rises no faster than the leak's own rise allows, so a voice that
// swells on Sa is not learnt as leak. A frame of any other pitch is the voice: the drone has
// no such partial strong enough to be tracked over the voice. A frame heard at the voice's
// level that the drone cannot explain is never dropped.
// What it cannot know: the first drone-like frame after the drone starts (or its level is
// forgotten) is taken for leak, so the drone should sound a moment before the learner sings
// Sa or Pa (it does: it starts with the quiz and sounds under the first question).

#include "voice/PitchFrame.h"

#include <deque>
#include <optional>

namespace singing {

enum class Hearing {
    Voice,    // the learner's: to the detector
    Unvoiced, // nothing pitched
    Playback, // the loudspeakers are sounding the program's own notes
    DroneLeak // the drone, heard through the microphone
};

struct SGateOptions {
    double releaseTail = 0.300;      // seconds after a playback's end still closed
    double droneWindowCents = 40.0;  // how near Sa or Pa a drone-like frame lies
    double voiceMarginDb = 6.0;      // how much louder than the leak the voice must be
    double leakMemory = 3.0;         // seconds the ceiling remembers a leak's level
    double leakRiseDbPerSecond = 40; // how fast the ceiling may climb
};

class CListenGate {
public:
    explicit CListenGate(SGateOptions options = {});

    // Times are the frames' clock (seconds since capture started). A playback that has not
    // ended keeps the gate closed.
    void PlaybackStarted(double time);
    void PlaybackEnded(double time);
    // The drone's Sa (pitch class, 0 = C), or nothing when it is silent. A new Sa or a
    // silence forgets the leak's level.
    void SetDrone(std::optional<int> sa);
    // The drone's loudness changed: its leak is learnt afresh. (Until then a louder drone
    // would stand above the old level as the voice does.)
    void ForgetLeak();
    // A known leak level (from a measurement); otherwise it is learnt from the frames.
    void SetLeakCeiling(double levelDb, double time);

    // What the frame is, learning the leak's level as it goes. Frames come in time order.
    Hearing Hear(const voice::SPitchFrame& frame);
    // The frame as the detector gets it: unchanged when it is the voice, unvoiced otherwise.
    voice::SPitchFrame Filter(const voice::SPitchFrame& frame);

    std::optional<double> LeakCeiling() const;
    bool IsClosedAt(double time) const;

private:
    struct SLeak {
        double time;
        double levelDb;
    };
    bool IsDroneLike(double hz) const;
    void Remember(double levelDb, double time);

    SGateOptions m_options;
    std::optional<double> m_playbackStart;
    std::optional<double> m_playbackEnd;
    std::optional<int> m_droneSa;
    std::deque<SLeak> m_leaks; // levels taken for leak, oldest first
};

} // namespace singing
