/*
 * Checks CSimulatedLearner, which holds a probability row for each asked note over the notes it
 * may answer. Weak notes start right 0.3 of the time and the rest 0.9. Of the wrong share, 80%
 * goes to the neighbours and 20% is spread over the rest. Learn moves a wrong answer's row one
 * step toward the right note, Answer draws from the row, AnswerSeconds grows with the chance of
 * being wrong, and the seed fixes all the draws. The constructor takes the note range, the weak
 * notes, the learning step and the seed.
 */
#include "quiz/SimulatedLearner.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <vector>

using quiz::CSimulatedLearner;
using quiz::Note;

namespace {

// The twelve notes 60 to 71.
std::vector<Note> MiddleOctave() {
    std::vector<Note> notes;
    for (int note = 60; note <= 71; ++note)
        notes.push_back(static_cast<Note>(note));
    return notes;
}

// Adds up the asked note's row over every note in the learner's range.
double RowSum(const CSimulatedLearner& learner, Note asked) {
    double sum = 0.0;
    for (Note answered : learner.Notes())
        sum += learner.Probability(asked, answered);
    return sum;
}

struct SEntry {
    int asked;
    int answered;
    double probability;
};

// Checks each given entry, then that every row in the range sums to 1.
void ExpectRows(const CSimulatedLearner& learner, const std::vector<SEntry>& entries) {
    for (const SEntry& e : entries)
        EXPECT_NEAR(learner.Probability(static_cast<Note>(e.asked), static_cast<Note>(e.answered)),
                    e.probability, 1e-12)
            << e.asked << " -> " << e.answered;
    for (Note note : learner.Notes())
        EXPECT_NEAR(RowSum(learner, note), 1.0, 1e-12) << int{note};
}

} // namespace

// Note 64 has two neighbours, so each takes 0.7 · 0.8 / 2 = 0.28, and the other nine share 0.14.
// Note 60 sits at the edge, so its one neighbour takes the whole 0.56 and ten notes share the
// rest. A note outside the range gets nothing.
TEST(SimulatedLearner, WrongAnswersLeanToTheNeighbours) {
    const CSimulatedLearner learner(MiddleOctave(), {60, 64}, 0.05, 1);
    ExpectRows(learner, {
                            {64, 64, 0.3},            // weak
                            {64, 63, 0.7 * 0.8 / 2},  // a neighbour of each side
                            {64, 65, 0.7 * 0.8 / 2},  //
                            {64, 70, 0.7 * 0.2 / 9},  // the nine others
                            {60, 60, 0.3},            // weak, at the edge of the range
                            {60, 61, 0.7 * 0.8},      // its only neighbour
                            {60, 71, 0.7 * 0.2 / 10}, //
                            {66, 66, 0.9},            // known
                            {66, 67, 0.1 * 0.8 / 2},  //
                            {66, 60, 0.1 * 0.2 / 9},  //
                            {66, 59, 0.0},            // outside the range
                        });
    // Accuracy is the row's chance of the right note, and 0 for a note outside the range.
    EXPECT_DOUBLE_EQ(learner.Accuracy(64), 0.3);
    EXPECT_DOUBLE_EQ(learner.Accuracy(71), 0.9);
    EXPECT_EQ(learner.Accuracy(72), 0.0);
}

TEST(SimulatedLearner, AWrongAnswerMovesOneStepToTheRightNote) {
    CSimulatedLearner learner(MiddleOctave(), {64}, 0.1, 1);
    learner.Learn(64, 63);
    // 0.1 more for the right note, taken from the wrong ones in proportion (0.7 -> 0.6).
    ExpectRows(learner, {{64, 64, 0.4},
                         {64, 63, 0.6 * 0.8 / 2},
                         {64, 65, 0.6 * 0.8 / 2},
                         {64, 70, 0.6 * 0.2 / 9},
                         {63, 63, 0.9}}); // the note played learns nothing
    learner.Learn(64, 64);                // a right answer teaches nothing
    EXPECT_NEAR(learner.Accuracy(64), 0.4, 1e-12);
    EXPECT_NEAR(learner.Probability(64, 65), 0.24, 1e-12);
}

// With no weak notes, 66 starts at 0.9, and a step of 0.25 is capped at 1.0, leaving every wrong
// entry at 0. A further wrong answer changes nothing.
TEST(SimulatedLearner, TheRightNoteStopsAtCertainty) {
    CSimulatedLearner learner(MiddleOctave(), {}, 0.25, 1);
    learner.Learn(66, 67);
    ExpectRows(learner, {{66, 66, 1.0}, {66, 67, 0.0}, {66, 60, 0.0}});
    learner.Learn(66, 65);
    ExpectRows(learner, {{66, 66, 1.0}, {66, 65, 0.0}});
}

// 40000 draws for each asked note must land within 0.015 of the row.
TEST(SimulatedLearner, AnswersFollowTheRows) {
    CSimulatedLearner learner(MiddleOctave(), {64}, 0.05, 7);
    constexpr int kDraws = 40000;
    for (Note asked : {Note{64}, Note{66}}) {
        std::map<Note, int> counts;
        for (int i = 0; i < kDraws; ++i)
            ++counts[learner.Answer(asked)];
        for (Note answered : learner.Notes())
            EXPECT_NEAR(counts[answered] / double{kDraws}, learner.Probability(asked, answered),
                        0.015)
                << int{asked} << " -> " << int{answered};
    }
    // A note with no row is answered with itself, and no draw is needed.
    EXPECT_EQ(learner.Answer(50), 50); // outside the range: no row to draw from
}

TEST(SimulatedLearner, UnsureNotesTakeLonger) {
    CSimulatedLearner learner(MiddleOctave(), {64}, 0.05, 3);
    double weak = 0.0, known = 0.0;
    for (int i = 0; i < 1000; ++i) {
        // For 64, P(wrong) = 0.7 gives a centre of 3.8 s, and for 66, P(wrong) = 0.1 gives 1.4 s.
        const double w = learner.AnswerSeconds(64);
        const double k = learner.AnswerSeconds(66);
        // 1 s + 4 s x P(wrong), times 0.75 to 1.25.
        ASSERT_GE(w, 3.8 * 0.75);
        ASSERT_LE(w, 3.8 * 1.25);
        ASSERT_GE(k, 1.4 * 0.75);
        ASSERT_LE(k, 1.4 * 1.25);
        weak += w;
        known += k;
    }
    // The means over 1000 draws stay close to the centres, so the random factor averages to about
    // 1.
    EXPECT_NEAR(weak / 1000, 3.8, 0.1);
    EXPECT_NEAR(known / 1000, 1.4, 0.05);
}

// The trace records each answer, its timing and the final accuracy, and each answer is fed back
// through Learn. Equal seeds must give identical traces, and seeds 11 and 12 must give different
// ones.
TEST(SimulatedLearner, ASeedAlwaysGivesTheSameLearner) {
    const auto run = [](std::uint32_t seed) {
        CSimulatedLearner learner(MiddleOctave(), {62, 67}, 0.05, seed);
        std::vector<double> trace;
        for (int i = 0; i < 200; ++i) {
            const Note asked = static_cast<Note>(60 + i % 12);
            const Note answer = learner.Answer(asked);
            learner.Learn(asked, answer);
            trace.push_back(answer);
            trace.push_back(learner.AnswerSeconds(asked));
        }
        trace.push_back(learner.Accuracy(62));
        return trace;
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11), run(12));
}
