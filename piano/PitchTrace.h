#pragma once
// The last few seconds of sung pitch as the pitch line shows them: frames turned into
// fractional note numbers (69.0 is A at 440 Hz), broken wherever the voice is not heard, and
// the band of notes in view, which follows the voice but holds still while the voice stays
// well inside it, so vibrato does not shake the grid. Plain C++, no widgets.

#include "voice/PitchFrame.h"

#include <deque>
#include <optional>
#include <span>

namespace piano {

class CPitchTrace {
public:
    struct SPoint {
        double time = 0.0; // seconds, the frame's end
        double note = 0.0; // fractional note number, when voiced
        bool voiced = false;
        bool joined = false; // voiced, and drawn on from the voiced point before it
    };

    // Frames further apart than this are not joined: frames were lost in between.
    static constexpr double kLongestJoin = 0.1;
    static constexpr int kDefaultBand = 12;

    // The seconds kept and shown (at least a tenth of a second).
    void SetSeconds(double seconds);
    double Seconds() const { return m_seconds; }
    // The number of semitone lines in view (at least 5).
    void SetBand(int semitones);
    int Band() const { return m_band; }

    // Frames in the order they were taken. A frame without a usable time is dropped; a time
    // before the latest starts a new trace (capture began again); a pitch that is not a
    // positive finite frequency within the MIDI notes counts as unvoiced.
    void Add(std::span<const voice::SPitchFrame> frames);
    void Clear();

    const std::deque<SPoint>& Points() const { return m_points; }
    // The time of the latest frame: the right edge of the view.
    double Now() const { return m_points.empty() ? 0.0 : m_points.back().time; }
    // The note of the latest frame, if it was voiced.
    std::optional<double> Current() const;
    // The lowest note in view; the band runs from it to Low() + Band() - 1.
    int Low() const { return m_low; }

private:
    void Follow(double note);

    std::deque<SPoint> m_points;
    double m_seconds = 4.0;
    int m_band = kDefaultBand;
    int m_low = 60 - kDefaultBand / 2;
};

} // namespace piano
