#pragma once
// A learner made of numbers, to measure how fast a quiz teaches: for each note asked, the
// probability of answering each note of the range. Wrong answers lean towards the notes a
// semitone away, and the feedback after a wrong answer makes the right note a little likelier.
// Qt-free; deterministic for a seed.

#include "Question.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace quiz {

class CSimulatedLearner {
public:
    static constexpr double kWeakAccuracy = 0.3;
    static constexpr double kKnownAccuracy = 0.9;
    // The part of a note's wrong answers that goes to its neighbours a semitone away (shared
    // between them); the rest is spread evenly over the other notes of the range.
    static constexpr double kNeighbourShare = 0.8;

    // notes: the range, each note once; weak: the notes answered right 30% of the time (the
    // others 90%); step: how much a wrong answer's feedback raises the right note's chance.
    CSimulatedLearner(std::vector<Note> notes, const std::vector<Note>& weak, double step,
                      std::uint32_t seed);

    // A note drawn from the asked note's row; the asked note itself when it is not in range.
    Note Answer(Note asked);
    // Seconds from the end of the question to the answer: slower when the note is less sure,
    // 1 s + 4 s x P(wrong), times a draw between 0.75 and 1.25.
    double AnswerSeconds(Note asked);
    // The feedback after an answer: a wrong one moves step of probability to the right note,
    // taken from the wrong notes in proportion to their share (the right note stops at 1).
    // A right answer teaches nothing.
    void Learn(Note asked, Note answered);

    // P(answering `answered` when `asked` is played); 0 outside the range.
    double Probability(Note asked, Note answered) const;
    // P(right) for a note.
    double Accuracy(Note note) const { return Probability(note, note); }
    const std::vector<Note>& Notes() const { return m_notes; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t IndexOf(Note note) const;
    double Uniform(); // in [0, 1)

    std::vector<Note> m_notes;
    std::vector<std::vector<double>> m_rows; // m_rows[asked][answered]
    double m_step;
    std::mt19937 m_generator;
};

} // namespace quiz
