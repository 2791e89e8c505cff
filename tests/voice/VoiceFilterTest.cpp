// The voice filter on frames made by hand: what the gate lets through, what the octave
// guard folds and when it lets a leap stand, and what the median smooths.
#include "voice/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kHop = 0.01; // seconds between frames

voice::SPitchFrame RawFrame(double hz, double confidence = 0.99, double levelDb = -20.0) {
    voice::SPitchFrame frame;
    frame.hz = hz;
    frame.confidence = confidence;
    frame.levelDb = levelDb;
    return frame;
}

std::vector<double> FilterAll(voice::CVoiceFilter& filter, const std::vector<double>& hz) {
    std::vector<double> out;
    for (double h : hz)
        out.push_back(filter.Filter(RawFrame(h)).hz);
    return out;
}

std::vector<double> Repeat(double hz, int count) {
    return std::vector<double>(std::size_t(count), hz);
}

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(VoiceFilterTest, GateTurnsQuietUnsureAndImplausibleFramesUnvoiced) {
    struct SCase {
        const char* what;
        voice::SPitchFrame raw;
        bool voiced;
    };
    const voice::SPitchTrackerOptions options; // gate at -55 dB and confidence 0.7
    const SCase cases[] = {
        {"loud and sure", RawFrame(220.0, 0.95, -20.0), true},
        {"under the level gate", RawFrame(220.0, 0.95, -60.0), false},
        {"unsure", RawFrame(220.0, 0.5, -20.0), false},
        {"below any voice", RawFrame(40.0, 0.95, -20.0), false},
        {"above any voice", RawFrame(2500.0, 0.95, -20.0), false},
        {"aubio found nothing", RawFrame(0.0, 0.95, -20.0), false},
        {"not a number", RawFrame(std::nan(""), 0.95, -20.0), false},
    };
    for (const SCase& c : cases) {
        voice::CVoiceFilter filter(options, kHop);
        const voice::SPitchFrame out = filter.Filter(c.raw);
        if (c.voiced)
            EXPECT_NEAR(out.hz, c.raw.hz, 1e-9) << c.what;
        else
            EXPECT_EQ(out.hz, 0.0) << c.what;
        EXPECT_EQ(out.levelDb, c.raw.levelDb) << c.what; // the level is handed on as it came
    }
}

TEST(VoiceFilterTest, OctaveGuardFoldsSlipsButLetsAHeldLeapStand) {
    voice::SPitchTrackerOptions options;
    options.medianFrames = 1;         // the guard alone
    options.octaveHoldSeconds = 0.06; // six frames
    struct SCase {
        const char* what;
        std::vector<double> in;
        std::size_t at;  // the frame checked
        double expected; // its pitch
    };
    const SCase cases[] = {
        {"a frame an octave up", Join(Repeat(220.0, 10), {440.0, 220.0}), 10, 220.0},
        {"an octave down", Join(Repeat(220.0, 10), {110.0}), 10, 220.0},
        {"two octaves up", Join(Repeat(220.0, 10), {880.0}), 10, 220.0},
        {"an octave up and a little sharp", Join(Repeat(220.0, 10), {450.0}), 10, 225.0},
        {"five frames up: still a slip", Join(Repeat(220.0, 10), Repeat(440.0, 5)), 14, 220.0},
        {"the leap held", Join(Repeat(220.0, 10), Repeat(440.0, 8)), 16, 440.0},
        {"a fifth up is a new note", Join(Repeat(220.0, 10), {330.0}), 10, 330.0},
        {"a major seventh is no octave", Join(Repeat(220.0, 10), {415.3}), 10, 415.3},
        {"no neighbourhood yet", Join(Repeat(220.0, 3), {440.0}), 3, 440.0},
        {"a new phrase after a long gap",
         Join(Join(Repeat(220.0, 10), Repeat(0.0, 20)), Repeat(440.0, 6)), 35, 440.0},
    };
    for (const SCase& c : cases) {
        voice::CVoiceFilter filter(options, kHop);
        const std::vector<double> out = FilterAll(filter, c.in);
        EXPECT_NEAR(out[c.at], c.expected, c.expected * 1e-6) << c.what;
    }
}

TEST(VoiceFilterTest, MedianRemovesASingleOutlierAndFollowsARealChange) {
    voice::SPitchTrackerOptions options;
    options.octaveGuard = false;
    options.medianFrames = 3;
    voice::CVoiceFilter filter(options, kHop);
    const std::vector<double> out =
        FilterAll(filter, {220.0, 220.0, 220.0, 300.0, 220.0, 220.0, 247.0, 247.0, 247.0});
    EXPECT_NEAR(out[3], 220.0, 1e-6); // the outlier is gone
    EXPECT_NEAR(out[4], 220.0, 1e-6);
    EXPECT_NEAR(out[7], 247.0, 1e-6); // a held change shows one frame late, no later
    EXPECT_NEAR(out[8], 247.0, 1e-6);
}

TEST(VoiceFilterTest, MedianStartsAfreshAfterAGap) {
    voice::SPitchTrackerOptions options;
    voice::CVoiceFilter filter(options, kHop);
    // The note after the gap must not be smoothed towards the one before it.
    const std::vector<double> out = FilterAll(filter, {220.0, 220.0, 220.0, 0.0, 330.0});
    EXPECT_EQ(out[3], 0.0);
    EXPECT_NEAR(out[4], 330.0, 1e-6);
}

} // namespace
