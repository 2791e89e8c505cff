/*
 * Checks the practice options, all as static calls with no shared state. Cadences are built for
 * any key. A raga or scale choice becomes the set of pitch classes to practise. Questions are
 * generated only from those notes and at the chosen length. Tempo scales the gap between notes,
 * and a setting says how often the cadence comes. The helpers find a choice's stored value from
 * its position in the CRagaTable lists, so the tests do not depend on each list's order. Generator
 * tests seed CRandomSource so their draws repeat.
 */
#include "quiz/Practice.h"
#include "quiz/QuestionGenerator.h"
#include "quiz/RagaTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using quiz::CPractice;
using quiz::PitchClasses;
using quiz::QuizLength;

namespace {

// Returns kRagaBase plus the raga's index in CRagaTable::Ragas(), or -1 when no raga has that
// name.
int RagaChoice(std::string_view name) {
    const auto ragas = CRagaTable::Ragas();
    for (std::size_t i = 0; i < ragas.size(); ++i)
        if (ragas[i].name == name)
            return CPractice::kRagaBase + int(i);
    return -1;
}

// Same lookup as RagaChoice, over Scales() and offset by kScaleBase; -1 when no scale has that
// name.
int ScaleChoice(std::string_view name) {
    const auto scales = CRagaTable::Scales();
    for (std::size_t i = 0; i < scales.size(); ++i)
        if (scales[i].name == name)
            return CPractice::kScaleBase + int(i);
    return -1;
}

// Turns a list of pitch classes into a PitchClasses set, for writing the expected sets briefly.
PitchClasses Classes(std::initializer_list<int> classes) {
    PitchClasses set;
    for (int c : classes)
        set.set(std::size_t(c));
    return set;
}

// Reduces each note of a step mod 12, so the octave and doubled notes drop out: the C major
// voicing {48, 64, 67, 72} gives {0, 4, 7}.
std::set<int> ClassesOf(const quiz::SCadenceStep& step) {
    std::set<int> classes;
    for (quiz::Note note : step.notes)
        classes.insert(note % 12);
    return classes;
}

} // namespace

// Fixes the exact voicing only in C; for the other keys it checks pitch classes, basses and the
// 36..100 range. That leaves the octave each key is voiced in free.
TEST(Practice, TheWesternCadenceIsOneFourFiveOneInTheKeyOfTheTonic) {
    // The golden voicing in C, then the same shape in every key.
    const quiz::SCadence inC = CPractice::WesternCadence(0);
    ASSERT_EQ(inC.steps.size(), 4u);
    EXPECT_EQ(inC.steps[0].notes, (std::vector<quiz::Note>{48, 64, 67, 72}));
    EXPECT_EQ(inC.steps[1].notes, (std::vector<quiz::Note>{53, 65, 69, 72}));
    EXPECT_EQ(inC.steps[2].notes, (std::vector<quiz::Note>{55, 62, 67, 71}));
    EXPECT_EQ(inC.steps[3].notes, inC.steps[0].notes);
    EXPECT_EQ(inC.channel, 0);
    EXPECT_FALSE(inC.program.has_value());
    for (int t = 0; t < 12; ++t) {
        const quiz::SCadence c = CPractice::WesternCadence(t);
        // Pitch class a number of semitones above the tonic, wrapping at 12: in key t = 9, pc(7) =
        // 16 % 12 = 4, so V must hold {4, 8, 11}.
        const auto pc = [t](int step) { return (t + step) % 12; };
        EXPECT_EQ(ClassesOf(c.steps[0]), (std::set<int>{pc(0), pc(4), pc(7)})) << t;
        EXPECT_EQ(ClassesOf(c.steps[1]), (std::set<int>{pc(5), pc(9), pc(0)})) << t;
        EXPECT_EQ(ClassesOf(c.steps[2]), (std::set<int>{pc(7), pc(11), pc(2)})) << t;
        EXPECT_EQ(c.steps[0].notes.front() % 12, t) << "the bass of I is the tonic";
        EXPECT_EQ(c.steps[2].notes.front() % 12, pc(7)) << "the bass of V is the dominant";
        for (const auto& step : c.steps)
            for (quiz::Note note : step.notes)
                EXPECT_TRUE(note >= 36 && note <= 100) << "inside the piano: " << int(note);
    }
}

// Sa, Pa seven semitones up, then Sa an octave up, one note per step. The instrument's channel and
// program are passed straight through.
TEST(Practice, TheCarnaticCadenceIsSaPaUpperSaOnTheGivenInstrument) {
    struct SCase {
        int sa;
        std::vector<quiz::Note> notes;
    };
    for (const SCase& c : {SCase{0, {60, 67, 72}}, SCase{2, {62, 69, 74}}, SCase{11, {71, 78, 83}},
                           SCase{14, {62, 69, 74}}}) {
        const quiz::SCadence cadence = CPractice::CarnaticCadence(c.sa, 14, 104);
        std::vector<quiz::Note> sounded;
        for (const auto& step : cadence.steps) {
            ASSERT_EQ(step.notes.size(), 1u) << "one note at a time";
            sounded.push_back(step.notes[0]);
        }
        EXPECT_EQ(sounded, c.notes) << "Sa " << c.sa;
        EXPECT_EQ(cadence.channel, 14);
        EXPECT_EQ(cadence.program, std::optional<std::uint8_t>(104));
    }
}

// NotesOf transposes a choice's pitch classes by the tonic: Mayamalavagowla's {0, 1, 4, 5, 7, 8,
// 11} from 2 becomes {2, 3, 6, 7, 9, 10, 1}.
TEST(Practice, NotesToPractiseAreTheChoicesSvarasFromTheTonic) {
    struct SCase {
        int stored;
        int tonic;
        PitchClasses notes;
    };
    const SCase cases[] = {
        {CPractice::kAllTwelve, 5, PitchClasses().set()},
        {RagaChoice("Mayamalavagowla"), 0, Classes({0, 1, 4, 5, 7, 8, 11})},
        {RagaChoice("Mayamalavagowla"), 2, Classes({2, 3, 6, 7, 9, 10, 1})},
        {ScaleChoice("Major"), 0, Classes({0, 2, 4, 5, 7, 9, 11})},
        {ScaleChoice("Major"), 2, Classes({2, 4, 6, 7, 9, 11, 1})},
        {RagaChoice("Mohanam"), 7, Classes({7, 9, 11, 2, 4})},
        // Its descent brings N3 and M1, which its ascent leaves out.
        {RagaChoice("Bilahari"), 0, Classes({0, 2, 4, 5, 7, 9, 11})},
        // A value that names nothing practises everything rather than nothing.
        {99, 0, PitchClasses().set()},
        {CPractice::kScaleBase + 500, 0, PitchClasses().set()},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CPractice::NotesOf(c.stored, c.tonic), c.notes)
            << CPractice::NameOf(c.stored) << " from " << c.tonic;
    EXPECT_EQ(CPractice::NameOf(CPractice::kAllTwelve), "All Twelve");
    EXPECT_EQ(CPractice::NameOf(RagaChoice("Mayamalavagowla")), "Mayamalavagowla");
    // 99 is not a valid choice, yet NotesOf still answers it with all twelve classes, as the table
    // above expects.
    EXPECT_FALSE(CPractice::IsValidNotesChoice(99));
    EXPECT_TRUE(CPractice::IsValidNotesChoice(ScaleChoice("Blues")));
}

// Covers four choices, levels 0 to 3, three lengths and forty seeds. Every note asked must be
// allowed by the chosen set. At lengths Usual and All, each allowed note in the level's range must
// come up at least once.
TEST(Practice, QuestionsAreDrawnOnlyFromTheChosenNotesAtEveryLevel) {
    struct SChoice {
        int stored;
        int tonic;
    };
    const SChoice choices[] = {{RagaChoice("Mayamalavagowla"), 0},
                               {ScaleChoice("Major"), 2},
                               {RagaChoice("Hindolam"), 7},
                               {ScaleChoice("Whole Tone"), 11}};
    for (const SChoice& choice : choices) {
        quiz::SPracticeOptions practice;
        practice.notes = CPractice::NotesOf(choice.stored, choice.tonic);
        for (int level = 0; level <= 3; ++level) {
            // Levels 0 to 3 are dereferenced here, so each of them must have a range.
            const music::NoteRange range = *music::Level(level).Range();
            for (QuizLength length : {QuizLength::Usual, QuizLength::All, QuizLength::Fifty}) {
                practice.length = length;
                for (std::uint32_t seed = 1; seed <= 40; ++seed) {
                    CRandomSource random(seed);
                    const auto questions = CQuestionGenerator(random).Build(level, practice);
                    ASSERT_FALSE(questions.empty());
                    std::set<int> asked;
                    for (const quiz::Question& q : questions) {
                        ASSERT_FALSE(q.empty());
                        for (quiz::Note note : q) {
                            ASSERT_TRUE(practice.Allows(note))
                                << CPractice::NameOf(choice.stored) << " level " << level
                                << " seed " << seed << " asked " << int(note);
                            asked.insert(note);
                        }
                    }
                    // Every chosen note of the level's range comes up, unless the quiz is cut
                    // shorter than one round of them.
                    if (length == QuizLength::Fifty)
                        continue;
                    // Walks the level's whole range, skipping the notes the choice leaves out.
                    for (int note = range.lowest; note <= range.highest; ++note) {
                        if (practice.Allows(quiz::Note(note))) {
                            EXPECT_TRUE(asked.count(note)) << "level " << level << " " << note;
                        }
                    }
                }
            }
        }
    }
}

// Usual keeps each level's own count whatever notes are chosen: 36, 192, 25 and 65. Ten, Twenty
// and Fifty give exactly that many. All depends on the notes: at level 0, all twelve give 36 and
// Mayamalavagowla's seven give 21, which is 36 × 7 / 12. Level 4 gives none, even at Fifty.
TEST(Practice, QuestionsPerQuizFollowTheLength) {
    quiz::SPracticeOptions mayamalavagowla;
    mayamalavagowla.notes = CPractice::NotesOf(RagaChoice("Mayamalavagowla"), 0);
    const quiz::SPracticeOptions all;
    struct SCase {
        int level;
        QuizLength length;
        bool allNotes;
        std::size_t count;
    };
    const SCase cases[] = {
        {0, QuizLength::Usual, true, 36},  {1, QuizLength::Usual, true, 192},
        {2, QuizLength::Usual, true, 25},  {3, QuizLength::Usual, true, 65},
        {0, QuizLength::Usual, false, 36}, {3, QuizLength::Usual, false, 65},
        {0, QuizLength::Ten, true, 10},    {1, QuizLength::Twenty, false, 20},
        {0, QuizLength::Fifty, false, 50}, {2, QuizLength::Fifty, true, 50},
        {0, QuizLength::All, true, 36},    {0, QuizLength::All, false, 21},
        {2, QuizLength::All, false, 15},   {3, QuizLength::All, true, 65},
        {4, QuizLength::Fifty, true, 0},
    };
    for (const SCase& c : cases) {
        quiz::SPracticeOptions practice = c.allNotes ? all : mayamalavagowla;
        practice.length = c.length;
        CRandomSource random(7);
        EXPECT_EQ(CQuestionGenerator(random).Build(c.level, practice).size(), c.count)
            << "level " << c.level << " length " << int(c.length) << " all " << c.allNotes;
    }
    // All twelve at the usual length is today's questionnaire, draw for draw.
    for (int level = 0; level <= 3; ++level)
        for (std::uint32_t seed : {1u, 2u, 99u}) {
            // Two sources on the same seed must draw alike. Build without options and Build with
            // default options must therefore make the same questionnaire.
            CRandomSource a(seed), b(seed);
            EXPECT_EQ(CQuestionGenerator(a).Build(level), CQuestionGenerator(b).Build(level, all));
        }
}

TEST(Practice, TempoScalesTheGapAndTheContextComesEveryNthQuestion) {
    struct SGap {
        quiz::Tempo tempo;
        std::chrono::milliseconds usual, gap;
    };
    for (const SGap& g :
         {SGap{quiz::Tempo::Slowest, 500ms, 1000ms}, SGap{quiz::Tempo::Slower, 500ms, 750ms},
          SGap{quiz::Tempo::Usual, 500ms, 500ms}, SGap{quiz::Tempo::Faster, 500ms, 375ms},
          SGap{quiz::Tempo::Slowest, 250ms, 500ms}, SGap{quiz::Tempo::Faster, 250ms, 187ms}})
        EXPECT_EQ(CPractice::Gap(g.tempo, g.usual), g.gap) << int(g.tempo);

    using quiz::ContextEvery;
    struct SDue {
        ContextEvery every;
        std::vector<int> due; // among questions 0..10
    };
    // Due at question 0 and every n-th after it, so Three gives 0, 3, 6 and 9. Off is never due.
    for (const SDue& d :
         {SDue{ContextEvery::Off, {}}, SDue{ContextEvery::Each, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
          SDue{ContextEvery::Two, {0, 2, 4, 6, 8, 10}}, SDue{ContextEvery::Three, {0, 3, 6, 9}},
          SDue{ContextEvery::Five, {0, 5, 10}}}) {
        std::vector<int> due;
        for (int i = 0; i <= 10; ++i)
            if (CPractice::CadenceDue(d.every, i))
                due.push_back(i);
        EXPECT_EQ(due, d.due) << int(d.every);
    }
    EXPECT_FALSE(CPractice::CadenceDue(ContextEvery::Each, -1)) << "no question yet";
}
