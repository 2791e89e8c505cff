/*
 * Checks that CQuestionGenerator, drawing from a seeded CRandomSource, builds each level's
 * questionnaire deterministically and with the intended shape. Seed 1 pins exact questions, and
 * equal seeds must give equal questionnaires. Level 0 must ask the notes 60 to 71 three times
 * each. Level 1 must play whole bands of single notes. Levels 2 and 3 must give group sizes that
 * follow each question's first note. Levels 0 to 3 must agree with MostNotes, and other levels
 * build nothing and draw nothing.
 */
#include "quiz/QuestionGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <set>
#include <vector>

namespace {

// Each call seeds a fresh source, so two calls with the same seed start from the same state and
// can be compared.
std::vector<quiz::Question> Build(int level, std::uint32_t seed) {
    CRandomSource random(seed);
    return CQuestionGenerator(random).Build(level);
}

// Tallies every note of every question, so a question of three notes adds to three entries.
std::map<int, int> NoteCounts(const std::vector<quiz::Question>& questions) {
    std::map<int, int> counts;
    for (const quiz::Question& question : questions)
        for (quiz::Note note : question)
            ++counts[note];
    return counts;
}

// Maps each question length to how many questions have it; being ordered, its last key is the
// longest question.
std::map<std::size_t, int> SizeCounts(const std::vector<quiz::Question>& questions) {
    std::map<std::size_t, int> counts;
    for (const quiz::Question& question : questions)
        ++counts[question.size()];
    return counts;
}

} // namespace

// Any change to the order or number of draws for seed 1 changes these exact questions.
TEST(QuestionGenerator, SeedOneQuestionnairesAreFixed) {
    const std::vector<quiz::Question> level0 = Build(0, 1);
    const std::vector<quiz::Question> first12(level0.begin(), level0.begin() + 12);
    EXPECT_EQ(first12,
              (std::vector<quiz::Question>{
                  {62}, {63}, {69}, {62}, {69}, {61}, {66}, {63}, {64}, {68}, {70}, {71}}));

    const std::vector<quiz::Question> level2 = Build(2, 1);
    EXPECT_EQ(std::vector<quiz::Question>(level2.begin(), level2.begin() + 4),
              (std::vector<quiz::Question>{{69, 70}, {63, 70, 64}, {64, 56, 63}, {56, 63}}));

    const std::vector<quiz::Question> level3 = Build(3, 1);
    // The tail of level 3 shows a question that has run out of later notes repeating its own note,
    // as in {99, 99, 70, 99, 99}.
    EXPECT_EQ(std::vector<quiz::Question>(level3.end() - 3, level3.end()),
              (std::vector<quiz::Question>{{70, 99, 42}, {99, 99, 70, 99, 99}, {70}}));
}

TEST(QuestionGenerator, SameSeedSameQuestionnaire) {
    for (int level = 0; level <= 3; ++level) {
        EXPECT_EQ(Build(level, 12345), Build(level, 12345)) << level;
        // Different seeds must differ at every level, so a generator that ignored the seed fails
        // here.
        EXPECT_NE(Build(level, 12345), Build(level, 54321)) << level;
    }
}

TEST(QuestionGenerator, Level0AsksEachMidOctaveNoteThreeTimes) {
    const std::vector<quiz::Question> questions = Build(0, 3);
    // 36 questions: the 12 notes from 60 to 71, three times each.
    ASSERT_EQ(questions.size(), 36u);
    EXPECT_EQ(SizeCounts(questions), (std::map<std::size_t, int>{{1, 36}}));
    std::map<int, int> expected;
    for (int note = 60; note <= 71; ++note)
        expected[note] = 3;
    EXPECT_EQ(NoteCounts(questions), expected);
}

TEST(QuestionGenerator, Level1AsksNotesAsOftenAsTheirBandsCoverThem) {
    struct SRun {
        int lowest;
        int highest;
        int times;
    };
    std::map<int, int> expected;
    // Each count is the number of band blocks covering the note, with bands 36-55 and 79-100
    // played once and the three middle bands twice. For example, 55 lies in 36-55 once, 43-67
    // twice and 55-79 twice, giving 1 + 2 + 2 = 5. The runs add up to 7 + 36 + 5 + 44 + 6 + 44 + 5
    // + 36 + 9 = 192 questions.
    for (const SRun run :
         {SRun{36, 42, 1}, SRun{43, 54, 3}, SRun{55, 55, 5}, SRun{56, 66, 4}, SRun{67, 67, 6},
          SRun{68, 78, 4}, SRun{79, 79, 5}, SRun{80, 91, 3}, SRun{92, 100, 1}})
        for (int note = run.lowest; note <= run.highest; ++note)
            expected[note] = run.times;

    for (std::uint32_t seed : {1u, 2u, 99u}) {
        const std::vector<quiz::Question> questions = Build(1, seed);
        ASSERT_EQ(questions.size(), 192u);
        EXPECT_EQ(SizeCounts(questions), (std::map<std::size_t, int>{{1, 192}}));
        EXPECT_EQ(NoteCounts(questions), expected) << seed;
    }
}

TEST(QuestionGenerator, Level1KeepsEachBandTogether) {
    // Each block spans one band: the notes of its run of questions fit in it.
    const std::vector<quiz::Question> questions = Build(1, 5);
    // Walks the questionnaire greedily, trying the bands in order at each start until one fits
    // exactly.
    std::size_t start = 0;
    std::vector<int> bandSizes;
    const std::vector<std::pair<int, int>> bands = {
        {36, 55}, {43, 67}, {55, 79}, {67, 91}, {79, 100}};
    std::multiset<int> seen;
    while (start < questions.size()) {
        bool matched = false;
        for (std::size_t b = 0; b < bands.size() && !matched; ++b) {
            const auto [lowest, highest] = bands[b];
            // A band's block holds one question per note, so 36-55 gives 20 questions.
            const std::size_t size = static_cast<std::size_t>(highest - lowest + 1);
            // A band that would run past the end cannot match here.
            if (start + size > questions.size())
                continue;
            std::set<int> notes;
            for (std::size_t i = start; i < start + size; ++i)
                notes.insert(questions[i][0]);
            // Distinct notes whose count equals the band's width and whose lowest and highest are
            // its ends must be every note of the band, in some order.
            if (notes.size() == size && *notes.begin() == lowest && *notes.rbegin() == highest) {
                seen.insert(static_cast<int>(b));
                start += size;
                matched = true;
            }
        }
        // Stopping here prevents an endless loop when no band fits at this position.
        ASSERT_TRUE(matched) << "no band block at " << start;
    }
    // 20 + 2 x 25 + 2 x 25 + 2 x 25 + 22 = 192, so these eight blocks use up the whole level.
    EXPECT_EQ(seen, (std::multiset<int>{0, 1, 1, 2, 2, 3, 3, 4}));
}

TEST(QuestionGenerator, GroupSizesFollowTheNotesWhateverTheShuffle) {
    struct SCase {
        int level;
        std::size_t questions;
        std::map<std::size_t, int> sizes;
        int lowest;
        int highest;
        int modulus;
        std::size_t smallest;
    };
    // A question's size is its first note % modulus + smallest. Level 2 uses notes 55 to 79, whose
    // residues mod 3 run 1, 2, 0, and so on, so size 3 gets 9 questions while sizes 2 and 4 get 8.
    // Level 3 uses 65 notes, giving 13 of each residue mod 5.
    const std::vector<SCase> cases = {
        {2, 25, {{2, 8}, {3, 9}, {4, 8}}, 55, 79, 3, 2},
        {3, 65, {{1, 13}, {2, 13}, {3, 13}, {4, 13}, {5, 13}}, 36, 100, 5, 1},
    };
    for (const SCase& c : cases) {
        for (std::uint32_t seed : {1u, 8u, 4242u}) {
            const std::vector<quiz::Question> questions = Build(c.level, seed);
            ASSERT_EQ(questions.size(), c.questions);
            EXPECT_EQ(SizeCounts(questions), c.sizes) << c.level << "/" << seed;
            for (const quiz::Question& question : questions)
                for (quiz::Note note : question) {
                    EXPECT_GE(note, c.lowest);
                    EXPECT_LE(note, c.highest);
                }

            // The last position has no notes after it: its question repeats its own note,
            // as many times as that note asks for.
            const quiz::Question& last = questions.back();
            EXPECT_EQ(std::count(last.begin(), last.end(), last.front()),
                      static_cast<std::ptrdiff_t>(last.size()));
            // Level 3 with seed 1 ends in {70}: 70 % 5 + 1 = 1.
            EXPECT_EQ(last.size(), last.front() % c.modulus + c.smallest);

            // Away from the end, a question's notes are distinct, and a question of two or
            // more notes shares all but its first pool note with the next question.
            for (std::size_t a = 0; a + 5 < questions.size(); ++a) {
                const std::set<quiz::Note> notes(questions[a].begin(), questions[a].end());
                EXPECT_EQ(notes.size(), questions[a].size());
                if (questions[a].size() < 2)
                    continue;
                const std::set<quiz::Note> next(questions[a + 1].begin(), questions[a + 1].end());
                std::vector<quiz::Note> shared;
                std::set_intersection(notes.begin(), notes.end(), next.begin(), next.end(),
                                      std::back_inserter(shared));
                // From level 2 with seed 1, {63, 70, 64} followed by {64, 56, 63} shares {63, 64},
                // which is min(2, 3) = 2.
                EXPECT_EQ(shared.size(), std::min(questions[a].size() - 1, next.size()));
            }
        }
    }
}

// The window sizes the answer's place for the longest answer a level takes: its largest
// question, which every questionnaire of the level reaches and none exceeds.
TEST(QuestionGenerator, MostNotesIsTheLargestQuestionOfEveryQuestionnaire) {
    // Level 2's largest is smallest + modulus - 1 = 2 + 2 = 4, and level 3's is 1 + 4 = 5.
    const std::map<int, std::size_t> most = {{0, 1}, {1, 1}, {2, 4}, {3, 5}};
    for (const auto& [level, notes] : most) {
        EXPECT_EQ(CQuestionGenerator::MostNotes(level), notes) << level;
        for (std::uint32_t seed : {1u, 8u, 4242u}) {
            const std::vector<quiz::Question> questions = Build(level, seed);
            ASSERT_FALSE(questions.empty());
            // Every seed must reach the largest size, not just stay under it.
            EXPECT_EQ(SizeCounts(questions).rbegin()->first, notes) << level << "/" << seed;
        }
    }
    // Levels without a question set report 0.
    for (int level : {4, 5, -1})
        EXPECT_EQ(CQuestionGenerator::MostNotes(level), 0u) << level;
}

TEST(QuestionGenerator, LevelsWithoutAQuestionSetBuildNothingAndDrawNothing) {
    for (int level : {4, 5, 6, -1, 1000}) {
        CRandomSource random(1);
        EXPECT_FALSE(CQuestionGenerator::HasQuestionSet(level));
        EXPECT_TRUE(CQuestionGenerator(random).Build(level).empty());
        // The draw after Build must still be the value an untouched source seeded 1 gives, so any
        // draw consumed by Build would shift it.
        EXPECT_EQ(random.Next(), 16838);
    }
}
