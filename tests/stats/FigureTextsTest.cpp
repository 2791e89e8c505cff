#include "stats/FigureTexts.h"
#include "stats/AccuracyColors.h"

#include "piano/PianoKey.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using piano::BlueOf;
using piano::GreenOf;
using piano::RedOf;

namespace {

std::string Hex(std::uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(color), GreenOf(color), BlueOf(color));
    return text;
}

int Distance(std::uint32_t a, std::uint32_t b) {
    return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) +
           std::abs(BlueOf(a) - BlueOf(b));
}

} // namespace

TEST(AccuracyColors, RunFromRedThroughAmberToGreen) {
    struct SCase {
        double accuracy;
        std::uint32_t color;
    };
    const std::vector<SCase> cases = {
        {0.0, piano::Rgb(214, 39, 40)},   {-0.5, piano::Rgb(214, 39, 40)},
        {0.25, piano::Rgb(230, 103, 38)}, {0.5, piano::Rgb(245, 166, 35)},
        {0.75, piano::Rgb(145, 163, 40)}, {1.0, piano::Rgb(44, 160, 44)},
        {7.0, piano::Rgb(44, 160, 44)},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Hex(stats::AccuracyColor(c.accuracy)), Hex(c.color)) << c.accuracy;
}

TEST(AccuracyColors, EveryAccuracyStandsApartFromTheKeysAndTheMarks) {
    int previousLead = -1000;
    for (int percent = 0; percent <= 100; ++percent) {
        const std::uint32_t color = stats::AccuracyColor(percent / 100.0);
        // Greener with every step: the map reads as one scale.
        const int lead = GreenOf(color) - RedOf(color);
        EXPECT_GE(lead, previousLead) << percent << "%";
        previousLead = lead;
        for (std::uint32_t other :
             {piano::CPianoKey::kWhiteOffColor, piano::CPianoKey::kBlackOffColor,
              stats::ConfusionMarkColor(), stats::SelectionColor()})
            EXPECT_GT(Distance(color, other), 150) << percent << "% against " << Hex(other);
    }
}

TEST(FigureTexts, WesternNamesCarryTheScientificOctave) {
    const std::vector<std::pair<int, QString>> cases = {
        {60, "C4"}, {61, "C#4"}, {59, "B3"}, {36, "C2"}, {100, "E7"}, {0, "C-1"}, {127, "G9"},
    };
    for (const auto& [note, name] : cases)
        EXPECT_EQ(stats::WesternNoteName(note), name) << note;
}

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
