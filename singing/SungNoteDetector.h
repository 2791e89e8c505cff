#pragma once
// Finds sung notes in a stream of pitch frames. A note is a stretch whose pitch stays near its
// own centre for at least the hold time; it is told once, on the frame that completes the
// hold, and again when it ends. It is fed frames in time order and keeps no thread of its own.
//
// Two ways to hold a note:
// - steady: over the last hold time every frame lies within the steady window of the frames'
//   median, and the pitch does not drift (the medians of the span's first and last thirds
//   agree), so a glide, however slow, is never steady for long;
// - swinging: vibrato or a gamaka, whose swing (up to the reach either side) would break the
//   steady window. Once the frames within the reach of their median have turned both ways (a
//   peak and a trough; a glide has an extreme at an end) the centre is the midpoint of the
//   swing's extremes, which a part cycle does not bias as it would a median.
// The steady window, ±35 cents, holds a voice's own wobble (10 to 20 cents) with room to spare
// and stays under a quarter tone, so no two notes a semitone apart share it; a 60-cent blip at
// an onset is left out of the stable part after it.
// A note goes on while frames stay within the reach of its centre (the pitch reported, then,
// once it has lasted a few cycles of any swing, the median of its frames); frames that stray for
// longer than a short grace (a crack, an octave slip of the tracker) end it, and so does a
// gap of unvoiced frames longer than the unvoiced grace (a consonant inside a held vowel does
// not split it). Its final pitch is the median of all its frames; in Carnatic mode the
// turning points of gamakas are ornament, so it is the median of the svara's stable parts
// (runs held within a narrow band), when it has any.

#include "singing/SungNote.h"
#include "voice/PitchFrame.h"

#include <deque>
#include <optional>
#include <vector>

namespace singing {

struct SDetectorOptions {
    double holdTime = 0.150;   // seconds of stable pitch that make a note
    double steadyCents = 35.0; // half the window of a steady note
    double driftCents = 15.0;  // how far a steady note's pitch may move in two thirds of the hold
    double reachCents = 75.0;  // how far vibrato or a gamaka may swing from the centre
    double unvoicedGrace = 0.080; // an unvoiced gap this long or shorter keeps the note
    double strayGrace = 0.050;    // frames beyond the reach this long or shorter keep it too
    double minConfidence = 0.0;   // frames the tracker is less sure of count as unvoiced
    bool carnatic = false;
};

class CSungNoteDetector {
public:
    explicit CSungNoteDetector(SDetectorOptions options = {});

    // One frame, later than the one before (an earlier one is ignored). What changed: at most
    // an end and a report.
    std::vector<SSungNoteEvent> Feed(const voice::SPitchFrame& frame);
    // The input stops at time (the microphone closes, the gate shuts): ends the note sounding.
    std::vector<SSungNoteEvent> Finish(double time);
    // Forgets everything, as when a new question begins.
    void Reset();

    // The note sounding, once reported.
    std::optional<SSungNote> Current() const;
    const SDetectorOptions& Options() const { return m_options; }

private:
    struct SFrame {
        double time;
        double cents; // 100 per semitone, 6900 is A 440 Hz
    };
    struct SNote {
        SSungNote note;
        std::vector<SFrame> frames;
        double lastTime = 0.0;
        std::optional<double> straySince;
    };

    void EndNote(std::vector<SSungNoteEvent>& events);
    void TryToStart(std::vector<SSungNoteEvent>& events, double now);
    bool TrySteady(double now, SNote& note) const;
    bool TrySwinging(double now, SNote& note) const;
    double FinalPitch(const std::vector<SFrame>& frames) const;

    SDetectorOptions m_options;
    std::deque<SFrame> m_recent; // voiced frames not yet in a note, the last second at most
    std::optional<SNote> m_note;
    std::optional<double> m_lastTime;
    std::optional<double> m_lastVoiced;
};

} // namespace singing
