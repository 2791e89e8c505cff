/*
 * Checks the scoring arithmetic and the feedback texts. It covers the per-question factor that
 * shrinks with each retry or replay, the key-press efficiency, the mean and message-index helpers,
 * the score line with two-decimal percentages that ignore the locale, and the instruction texts
 * that differ for levels 4 and 5.
 */
#include "quiz/Score.h"
#include "quiz/FeedbackTexts.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

// The table fits (11 − k)(12 − k) / 132. For example, k = 2 gives 9 · 10 / 132 = 0.681818, and k =
// 10 gives 1/66. From k = 11 on the factor is zero, and UINT_MAX must not wrap round into a
// positive value.
TEST(Score, FactorFallsWithEachRetryOrReplayToNothing) {
    struct SCase {
        unsigned k;
        double factor;
    };
    const std::vector<SCase> cases = {
        {0, 1.0},      {1, 0.833333}, {2, 0.681818}, {3, 0.545455}, {4, 0.424242},   {5, 0.318182},
        {6, 0.227273}, {7, 0.151515}, {8, 0.090909}, {9, 0.045455}, {10, 1.0 / 66},  {11, 0.0},
        {12, 0.0},     {13, 0.0},     {14, 0.0},     {100, 0.0},    {UINT_MAX, 0.0},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(quiz::ScoreFactor(c.k), c.factor, 1e-6) << "k = " << c.k;
}

// The expected values fit the mean of min(1, 2·notes/presses) and ScoreFactor(replays). For
// example, 3 presses on 1 note give (2/3 + 1) / 2, one press with 2 replays gives (1 + 0.681818) /
// 2 = 0.840909, and 20 replays zero the second half, leaving 0.25.
TEST(Score, PressesBeyondTwicePerNoteCostEfficiency) {
    struct SCase {
        unsigned presses;
        std::size_t notes;
        unsigned replays;
        double efficiency;
    };
    const std::vector<SCase> cases = {
        {0, 1, 0, 1.0},   {2, 1, 0, 1.0},      {3, 1, 0, (2.0 / 3 + 1) / 2},
        {4, 1, 0, 0.75},  {1, 1, 2, 0.840909}, {10, 5, 0, 1.0},
        {20, 5, 0, 0.75}, {4, 1, 20, 0.25},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(quiz::EfficiencyEntry(c.presses, c.notes, c.replays), c.efficiency, 1e-6)
            << c.presses << " presses, " << c.notes << " notes, " << c.replays << " replays";
}

TEST(Score, MeansAndMessageDraws) {
    // The mean of no entries is 1.0, not a division by zero.
    EXPECT_DOUBLE_EQ(quiz::Mean({}), 1.0);
    EXPECT_DOUBLE_EQ(quiz::Mean({1.0, 1.0 / 66}), (1.0 + 1.0 / 66) / 2);
    // The cases fit draw / 3277, which splits 0–32767 into ten message indices: 3276 gives 0, 3277
    // gives 1 and 32767 gives 9.
    EXPECT_EQ(quiz::MessageIndex(0), 0);
    EXPECT_EQ(quiz::MessageIndex(3276), 0);
    EXPECT_EQ(quiz::MessageIndex(3277), 1);
    EXPECT_EQ(quiz::MessageIndex(32767), 9);
}

// Accuracy and efficiency are given as fractions and shown as percentages, and 0/0 still prints
// normally.
TEST(Score, LineShowsTwoPercentagesWithTwoDecimals) {
    struct SCase {
        int score;
        int questions;
        double accuracy;
        double efficiency;
        const char* line;
    };
    const std::vector<SCase> cases = {
        {36, 36, 1.0, 1.0, "Score: 36/36  Accuracy: 100.00  Efficiency: 100.00"},
        {0, 0, 1.0, 1.0, "Score: 0/0  Accuracy: 100.00  Efficiency: 100.00"},
        {5, 192, 1.0 / 66, 0.840909, "Score: 5/192  Accuracy: 1.52  Efficiency: 84.09"},
        {0, 25, 0.0, 0.75, "Score: 0/25  Accuracy: 0.00  Efficiency: 75.00"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(quiz::FormatScoreLine(c.score, c.questions, c.accuracy, c.efficiency), c.line);
}

// Every figure must match snprintf's "%0.2f" of the value times 100. The list holds 20001 evenly
// spaced values plus awkward near-halves, so any other rounding method shows up here.
TEST(Score, LineRoundsItsFiguresAsPrintfDoesInTheCLocale) {
    // Halves, near-halves and values that binary fractions cannot hold exactly.
    std::vector<double> values = {0.125,       0.00005,      0.00015,    0.02675,
                                  0.010049999, 0.8409090909, 0.83333333, 0.9999,
                                  0.99995,     0.999949999,  1.0 / 66};
    for (int i = 0; i <= 20000; ++i)
        values.push_back(i / 20000.0);
    for (double value : values) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%0.2f", value * 100.0);
        const std::string line = quiz::FormatScoreLine(1, 2, value, value);
        EXPECT_EQ(line,
                  std::string("Score: 1/2  Accuracy: ") + expected + "  Efficiency: " + expected)
            << value;
    }
}

TEST(Score, LineKeepsItsDecimalPointUnderADecimalCommaLocale) {
    // If the comma locale cannot be set, the test stops, rather than passing without having
    // exercised a decimal comma.
    const CCommaLocale comma;
    ASSERT_TRUE(comma.WritesComma()) << "the decimal-comma test locale did not take";
    EXPECT_EQ(quiz::FormatScoreLine(5, 6, 5.0 / 6, 0.840909),
              "Score: 5/6  Accuracy: 83.33  Efficiency: 84.09");
    EXPECT_EQ(quiz::FormatScoreLine(1234, 5678, 0.0, 1.0),
              "Score: 1234/5678  Accuracy: 0.00  Efficiency: 100.00");
}

// The verdict texts are wrapped in font tags. Index 10 and index -1 both give the same text as
// index 0.
TEST(FeedbackTexts, VerdictMessagesAreWrappedForTheMessageArea) {
    EXPECT_EQ(CFeedbackTexts::WrongAnswer(0),
              "<font color=\"#cc3300\">Need to do better...Try again!!</font>");
    EXPECT_EQ(CFeedbackTexts::WrongAnswer(7),
              "<font color=\"#cc3300\">Listen carefully and answer correctly ...!!</font>");
    EXPECT_EQ(CFeedbackTexts::RightAnswer(4), "<font color=green>Thats Wonderful...!!</font>");
    EXPECT_EQ(CFeedbackTexts::RightAnswer(9), "<font color=green>Excellent Job...!!</font>");
    EXPECT_EQ(CFeedbackTexts::RightAnswer(10), CFeedbackTexts::RightAnswer(0));
    EXPECT_EQ(CFeedbackTexts::WrongAnswer(-1), CFeedbackTexts::WrongAnswer(0));
}

// Only levels 4 and 5 point the learner to the combo box. Every other level, including
// out-of-range ones, points to the piano.
TEST(FeedbackTexts, TheScaleRagaLevelsAreAnsweredWithTheList) {
    for (int level : {0, 1, 2, 3, 6, -1}) {
        EXPECT_EQ(CFeedbackTexts::AlterText(level),
                  "Use the Piano below to alter the Answer. When satisfied, press Enter to Submit");
        EXPECT_EQ(CFeedbackTexts::AnswerText(level),
                  "Use the Piano below to answer the question. When done, press Enter to Submit");
    }
    for (int level : {4, 5}) {
        EXPECT_EQ(CFeedbackTexts::AlterText(level),
                  "Alter the Answer using the above ComboBox. When satisfied, press Enter to "
                  "Submit");
        EXPECT_EQ(CFeedbackTexts::AnswerText(level),
                  "Use the above ComboBox to answer the question. When done, press Enter to "
                  "Submit");
    }
}
