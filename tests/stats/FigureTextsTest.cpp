/*
 * Checks the texts the statistics show for figures: practice time, note tips, confusion lines, key
 * figures read aloud and the progress told over recent quizzes.
 */
#include "stats/FigureTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Minutes are truncated, not rounded: 59,999 ms is 0 min, and 125 min 59.999 s is 2 h 05 min. A
// negative time shows as 0 min.
TEST(FigureTexts, PracticeTimeInHoursAndMinutes) {
    const std::vector<std::pair<std::int64_t, QString>> cases = {
        {0, "0 min"},
        {59'999, "0 min"},
        {60'000, "1 min"},
        {59 * 60'000, "59 min"},
        {60 * 60'000, "1 h 00 min"},
        {125 * 60'000 + 59'999, "2 h 05 min"},
        {-5, "0 min"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(stats::PracticeTimeText(ms), text) << ms;
}

// Without a mean time, the tip says "not measured". A confusion count of 1 reads "once".
TEST(FigureTexts, TipsAndConfusionLines) {
    record::SNoteFigures figures{60, 4, 3, 2.345};
    EXPECT_EQ(stats::NoteTipText("C4", &figures),
              "C4\nAsked: 4\nRight first time: 3 (75%)\nMean time to answer: 2.3 s");
    figures.meanSeconds.reset();
    EXPECT_EQ(stats::NoteTipText("C4", &figures),
              "C4\nAsked: 4\nRight first time: 3 (75%)\nMean time to answer: not measured");
    EXPECT_EQ(stats::NoteTipText("Sa", nullptr), "Sa\nNot asked yet");
    EXPECT_EQ(stats::ConfusionText("E4", 3), "E4: 3 times");
    EXPECT_EQ(stats::ConfusionText("E4", 1), "E4: once");
}

TEST(FigureTexts, KeysFiguresAsSpokenWithoutPunctuationToReadOut) {
    const record::SNoteFigures four{60, 4, 3, 2.345};
    const record::SNoteFigures once{60, 1, 1, 1.0};
    const record::SNoteFigures never{60, 3, 0, std::nullopt};
    // A right count of 0 reads "never". With no mean time, the spoken text drops its time
    // sentence. Null figures read "Not asked yet."
    const std::vector<std::pair<const record::SNoteFigures*, QString>> cases = {
        {&four, "Asked 4 times. Right first time 3 times, 75%. Mean time to answer 2.3 seconds."},
        {&once, "Asked once. Right first time once, 100%. Mean time to answer 1 second."},
        {&never, "Asked 3 times. Right first time never, 0%."},
        {nullptr, "Not asked yet."},
    };
    for (const auto& [figures, text] : cases)
        EXPECT_EQ(stats::NoteFiguresSpoken(figures), text);
}

TEST(FigureTexts, TheProgressToldByItsLastQuizzesNewestFirst) {
    // Noon UTC: the same day in every time zone the chart's dates may be told in.
    const std::int64_t noon = 1'710'936'000'000; // 20 March 2024, 12:00 UTC
    const std::int64_t day = 24LL * 60 * 60 * 1000;
    std::vector<record::SQuizPoint> points;
    // The points run oldest first, one a day, with accuracy rising from 0.3 to 0.9. The
    // description tells the newest three and their mean, (0.9 + 0.8 + 0.7) / 3 = 80%.
    for (int i = 0; i < 7; ++i)
        points.push_back({noon - (6 - i) * day, 0.1 * (i + 3), 0.5});
    EXPECT_EQ(stats::ProgressDescription(points, 3),
              "7 quizzes. Quiz 7 on 20 March 2024, accuracy 90%, efficiency 50%. Quiz 6 on 19 "
              "March 2024, accuracy 80%, efficiency 50%. Quiz 5 on 18 March 2024, accuracy 70%, "
              "efficiency 50%. Mean accuracy of the last 3 quizzes 80%.");
    EXPECT_EQ(stats::ProgressDescription({points.front()}, 5),
              "1 quiz. Quiz 1 on 14 March 2024, accuracy 30%, efficiency 50%.");
    EXPECT_EQ(stats::ProgressDescription({}, 5), "No quiz matches these filters.");
}
