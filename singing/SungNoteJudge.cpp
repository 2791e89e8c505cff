/*
 * Turns a fractional MIDI pitch into a verdict. Judge finds the nearest note of the tuning,
 * measures the offset from that note's tuned pitch in whole cents, and compares it with the
 * tolerance. Unless the octave is judged, it then moves the note into the octave of the nearest
 * question note. The constructor swaps an unknown tolerance for the default and passes a just Sa
 * through music::ValidSa, so every verdict uses checked options.
 */
#include "singing/SungNoteJudge.h"

#include "music/JustRatios.h"
#include "music/NoteNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace singing {

namespace {

std::string OffsetText(int cents) {
    if (cents == 0)
        return "in tune";
    // Whole cents only: -38 gives "38 cents flat", and only 1 or -1 takes the singular "cent".
    const int size = std::abs(cents);
    return std::to_string(size) + (size == 1 ? " cent " : " cents ") +
           (cents < 0 ? "flat" : "sharp");
}

} // namespace

int CSungNoteJudge::ValidTolerance(int cents) {
    return std::find(kTolerances.begin(), kTolerances.end(), cents) != kTolerances.end()
               ? cents
               : kDefaultTolerance;
}

CSungNoteJudge::CSungNoteJudge(SJudgeOptions options) : m_options(std::move(options)) {
    m_options.toleranceCents = ValidTolerance(m_options.toleranceCents);
    if (m_options.justSa)
        m_options.justSa = music::ValidSa(*m_options.justSa);
}

double CSungNoteJudge::TunedPitch(int note) const {
    if (!m_options.justSa)
        return note;
    // With a just Sa, the note's distance from Sa in semitones goes to music::JustCentsFromEqual,
    // and the cents it returns are turned into semitones and added to the equal-tempered note.
    return note + music::JustCentsFromEqual(note - *m_options.justSa) / 100.0;
}

int CSungNoteJudge::NearestNote(double pitch) const {
    // Just ratios move a note by less than a fifth of a semitone, so the nearest lies within
    // one of the equal-tempered nearest.
    const int rounded = int(std::lround(pitch));
    int best = rounded;
    // Strict less-than keeps the rounded note when two candidates are equally near.
    for (int note = rounded - 1; note <= rounded + 1; ++note)
        if (std::abs(pitch - TunedPitch(note)) < std::abs(pitch - TunedPitch(best)))
            best = note;
    return best;
}

int CSungNoteJudge::InQuestionOctave(int note, std::span<const int> questionNotes) const {
    int best = note;
    // -1 marks that nothing has been placed yet; with no question notes the loop never runs and
    // the note stays where it was sung.
    int bestDistance = -1;
    for (int asked : questionNotes) {
        // Whole octaves that bring the note nearest this asked note: sung 50 against asked 62
        // gives (62-50)/12 = 1 octave, placed at 62, distance 0.
        const int octaves = int(std::lround((asked - note) / 12.0));
        const int placed = note + 12 * octaves;
        const int distance = std::abs(placed - asked);
        // Between two placements as near, the one nearer where it was sung.
        if (bestDistance < 0 || distance < bestDistance ||
            (distance == bestDistance && std::abs(placed - note) < std::abs(best - note))) {
            best = placed;
            bestDistance = distance;
        }
    }
    return best;
}

SVerdict CSungNoteJudge::Judge(double pitch, std::span<const int> questionNotes) const {
    SVerdict verdict;
    verdict.sungNote = NearestNote(pitch);
    // Pitch 54.62 against note 55 in equal temperament gives (54.62-55)*100 = -38, so the
    // tolerance is compared in whole cents.
    verdict.offsetCents = int(std::lround((pitch - TunedPitch(verdict.sungNote)) * 100.0));
    verdict.inTune = std::abs(verdict.offsetCents) <= m_options.toleranceCents;
    verdict.note = m_options.judgeOctave ? verdict.sungNote
                                         : InQuestionOctave(verdict.sungNote, questionNotes);
    const std::string offset = OffsetText(verdict.offsetCents);
    verdict.text = music::NoteText(m_options.spelling, verdict.note) + ", " + offset;
    verdict.spoken = music::SpokenNoteText(m_options.spelling, verdict.note) + ", " + offset;
    return verdict;
}

} // namespace singing
