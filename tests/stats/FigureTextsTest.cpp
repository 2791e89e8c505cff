#include "stats/FigureTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
