/*
 * Builds scale and raga questionnaires through CQuestionGenerator from a seeded random source and
 * checks their shape. Each has twelve questions and a parallel list of candidate indices, and each
 * question is its candidate sounded from its own first note. With three candidates, each is asked
 * four times from Sa, in rounds that never repeat one back to back. With more candidates, twelve
 * distinct ones are drawn. Level 5 draws tonics from 60 to 71, a fixed seed fixes the
 * questionnaire, and levels without valid choices build nothing and consume no draws.
 */
#include "quiz/QuestionGenerator.h"
#include "quiz/RagaTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// A fresh source for every build makes the seed alone decide the result.
SScaleQuestionnaire Build(int level, SScaleQuizOptions options, std::uint32_t seed) {
    CRandomSource random(seed);
    return CQuestionGenerator(random).BuildScales(level, options);
}

// Maps each candidate index to how many questions ask it.
std::map<std::size_t, int> CandidateCounts(const SScaleQuestionnaire& questionnaire) {
    std::map<std::size_t, int> counts;
    for (std::size_t candidate : questionnaire.candidates)
        ++counts[candidate];
    return counts;
}

// Each question sounds its candidate from its first note.
void ExpectQuestionsSoundTheirCandidates(const SScaleQuestionnaire& questionnaire, int level,
                                         bool allRagas) {
    // The candidate indices point into the same Candidates(level, allRagas) span the generator
    // chose from.
    ASSERT_EQ(questionnaire.questions.size(), questionnaire.candidates.size());
    const std::span<const SScaleEntry> candidates = CRagaTable::Candidates(level, allRagas);
    for (std::size_t q = 0; q < questionnaire.questions.size(); ++q) {
        const quiz::Question& question = questionnaire.questions[q];
        // The index is checked first, so an index that is out of range fails here instead of
        // reading past the span.
        ASSERT_LT(questionnaire.candidates[q], candidates.size());
        ASSERT_FALSE(question.empty());
        EXPECT_EQ(question,
                  CRagaTable::Sounding(candidates[questionnaire.candidates[q]], question.front()))
            << "question " << q;
    }
}

} // namespace

// The options are the Sa offset and the all-ragas flag. At level 4 every question starts on 60 +
// sa, so sa 11 starts on 71.
TEST(ScaleQuestionnaire, TheFirstThreeRagasAreEachAskedFourTimesFromSa) {
    for (int sa : {0, 2, 11}) {
        for (std::uint32_t seed : {1u, 7u, 2024u}) {
            const SScaleQuestionnaire quiz = Build(4, {sa, false}, seed);
            ASSERT_EQ(quiz.questions.size(), 12u);
            EXPECT_EQ(CandidateCounts(quiz), (std::map<std::size_t, int>{{0, 4}, {1, 4}, {2, 4}}))
                << "seed " << seed;
            ExpectQuestionsSoundTheirCandidates(quiz, 4, false);
            for (const quiz::Question& question : quiz.questions)
                EXPECT_EQ(question.front(), 60 + sa);
        }
    }
}

TEST(ScaleQuestionnaire, NoCandidateIsAskedTwiceRunning) {
    // Three candidates in rounds of three: where rounds meet, a plain shuffle would repeat
    // one a third of the time.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const SScaleQuestionnaire quiz = Build(4, {0, false}, seed);
        for (std::size_t q = 1; q < quiz.candidates.size(); ++q)
            EXPECT_NE(quiz.candidates[q], quiz.candidates[q - 1]) << "seed " << seed << " at " << q;
        // Still every candidate once in each round.
        for (std::size_t round = 0; round < 4; ++round) {
            // Each block of three consecutive questions covers all three candidates.
            const std::set<std::size_t> once(quiz.candidates.begin() + 3 * round,
                                             quiz.candidates.begin() + 3 * round + 3);
            EXPECT_EQ(once.size(), 3u) << "seed " << seed << " round " << round;
        }
    }
}

// Fifteen ragas at level 4 with the flag, and thirteen scales at level 5 either way. Each build
// asks twelve distinct candidates, and over the five seeds every candidate is asked at least once.
TEST(ScaleQuestionnaire, MoreCandidatesThanQuestionsGiveTwelveDistinct) {
    struct SCase {
        int level;
        bool allRagas;
        std::size_t candidates;
    };
    for (const SCase c : {SCase{4, true, 15}, SCase{5, false, 13}, SCase{5, true, 13}}) {
        std::set<std::size_t> everAsked;
        for (std::uint32_t seed : {1u, 2u, 3u, 99u, 31337u}) {
            const SScaleQuestionnaire quiz = Build(c.level, {5, c.allRagas}, seed);
            ASSERT_EQ(quiz.questions.size(), 12u);
            const std::set<std::size_t> asked(quiz.candidates.begin(), quiz.candidates.end());
            EXPECT_EQ(asked.size(), 12u) << c.level << " seed " << seed;
            EXPECT_LT(*asked.rbegin(), c.candidates);
            everAsked.insert(asked.begin(), asked.end());
            ExpectQuestionsSoundTheirCandidates(quiz, c.level, c.allRagas);
        }
        EXPECT_EQ(everAsked.size(), c.candidates) << c.level;
    }
}

// At level 5 the Sa option does not fix the tonic. Each quiz uses more than one tonic, and over
// twenty seeds all twelve from 60 to 71 appear.
TEST(ScaleQuestionnaire, ScalesStartFromTonicsDrawnInTheMiddleOctave) {
    std::set<int> tonics;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const SScaleQuestionnaire quiz = Build(5, {3, false}, seed);
        std::set<int> tonicsOfQuiz;
        for (const quiz::Question& question : quiz.questions) {
            EXPECT_GE(question.front(), 60);
            EXPECT_LE(question.front(), 71);
            tonicsOfQuiz.insert(question.front());
        }
        EXPECT_GT(tonicsOfQuiz.size(), 1u) << "seed " << seed;
        tonics.insert(tonicsOfQuiz.begin(), tonicsOfQuiz.end());
    }
    EXPECT_EQ(tonics.size(), 12u);
}

// These sequences pin the exact order of draws, so changing how or when the generator draws breaks
// them. The first raga question is candidate 1, Shankarabharanam, from 62 = 60 + 2, giving 62 +
// {0, 2, 4, 5, 7, 9, 11, 12}.
TEST(ScaleQuestionnaire, SeedOneQuestionnairesAreFixed) {
    const SScaleQuestionnaire ragas = Build(4, {2, false}, 1);
    EXPECT_EQ(ragas.candidates, (std::vector<std::size_t>{1, 2, 0, 1, 2, 0, 2, 1, 0, 2, 0, 1}));
    EXPECT_EQ(ragas.questions.front(),
              (quiz::Question{62, 64, 66, 67, 69, 71, 73, 74, 73, 71, 69, 67, 66, 64, 62}));
    // Default options at level 5 still yield twelve questions with drawn tonics.
    const SScaleQuestionnaire scales = Build(5, {}, 1);
    EXPECT_EQ(scales.candidates, (std::vector<std::size_t>{4, 12, 9, 8, 1, 10, 6, 0, 2, 7, 3, 5}));
    std::vector<int> tonics;
    for (const quiz::Question& question : scales.questions)
        tonics.push_back(question.front());
    EXPECT_EQ(tonics, (std::vector<int>{60, 60, 65, 71, 69, 63, 69, 66, 62, 70, 71, 63}));
}

// Equal seeds must agree in both questions and candidates, and a different seed must change the
// candidate order.
TEST(ScaleQuestionnaire, SameSeedSameQuestionnaire) {
    for (const auto& [level, all] :
         {std::pair{4, false}, std::pair{4, true}, std::pair{5, false}}) {
        const SScaleQuestionnaire a = Build(level, {7, all}, 12345);
        const SScaleQuestionnaire b = Build(level, {7, all}, 12345);
        const SScaleQuestionnaire c = Build(level, {7, all}, 54321);
        EXPECT_EQ(a.questions, b.questions);
        EXPECT_EQ(a.candidates, b.candidates);
        EXPECT_NE(a.candidates, c.candidates) << level << all;
    }
}

// Levels 0 and 3 have a question set but build no scale questions. Level 4 needs sa from 0 to 11,
// while level 5 also accepts 12. Levels 6 and -1 have neither.
TEST(ScaleQuestionnaire, OnlyTheScaleLevelsWithValidChoicesHaveOne) {
    struct SCase {
        int level;
        int sa;
        bool questionSet;
        bool scaleQuestions;
    };
    const std::vector<SCase> cases = {
        {0, 0, true, false},   {3, 0, true, false},   {4, 0, true, true}, {4, 11, true, true},
        {4, -1, false, false}, {4, 12, false, false}, {5, 0, true, true}, {5, 12, true, true},
        {6, 0, false, false},  {-1, 0, false, false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CQuestionGenerator::HasQuestionSet(c.level, {c.sa, true}), c.questionSet)
            << c.level << "/" << c.sa;
        CRandomSource random(1);
        const SScaleQuestionnaire quiz =
            CQuestionGenerator(random).BuildScales(c.level, {c.sa, true});
        EXPECT_EQ(quiz.questions.size(), c.scaleQuestions ? 12u : 0u) << c.level << "/" << c.sa;
        EXPECT_EQ(quiz.candidates.size(), quiz.questions.size());
        // When nothing is built, the first draw is still seed 1's first, so a refused build
        // consumed no randomness.
        if (!c.scaleQuestions) {
            EXPECT_EQ(random.Next(), 16838) << "drew for " << c.level << "/" << c.sa;
        }
    }
    // Without the choices, the scale levels still have none.
    EXPECT_FALSE(CQuestionGenerator::HasQuestionSet(4));
    EXPECT_FALSE(CQuestionGenerator::HasQuestionSet(5));
}
