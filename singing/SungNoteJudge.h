#pragma once
// Names a sung pitch: the nearest note of the tuning in use (equal temperament, or the just
// ratios above Sa), how far off it is in whole cents, and whether that is within the
// tolerance. By default only the pitch class counts (voices sing in different registers): the
// note is taken in the octave of the question's note nearest to it; judging the octave too
// keeps the register sung.

#include "music/Naming.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace singing {

struct SJudgeOptions {
    int toleranceCents = 30;    // in tune when the offset, in whole cents, is no larger
    bool judgeOctave = false;   // the register counts
    std::optional<int> justSa;  // the pitch class of Sa when just intonation is on
    music::Spelling spelling{}; // how the verdict names the note
};

struct SVerdict {
    int note = 0;        // the key the sung note answers
    int sungNote = 0;    // the nearest note where it was sung
    int offsetCents = 0; // from the note's pitch in the tuning; below 0 is flat
    bool inTune = false;
    std::string text;   // "G[3], 38 cents flat"
    std::string spoken; // the same for speech: "G 3, 38 cents flat"
};

class CSungNoteJudge {
public:
    // The tolerances on offer, in cents, and the one a fresh install uses.
    static constexpr std::array<int, 4> kTolerances{10, 20, 30, 50};
    static constexpr int kDefaultTolerance = 30;
    // A stored tolerance, or the default when it is not one on offer.
    static int ValidTolerance(int cents);

    explicit CSungNoteJudge(SJudgeOptions options = {});

    // pitch: a fractional MIDI note (the detector's); questionNotes: the notes asked, which
    // place the sung note's octave unless the octave is judged (none: it stays where sung).
    SVerdict Judge(double pitch, std::span<const int> questionNotes) const;

    // The pitch of a note in the tuning, as a fractional MIDI note.
    double TunedPitch(int note) const;

    const SJudgeOptions& Options() const { return m_options; }

private:
    int NearestNote(double pitch) const;
    int InQuestionOctave(int note, std::span<const int> questionNotes) const;

    SJudgeOptions m_options;
};

} // namespace singing
