// Sung notes found in constructed pitch frames: held notes, vibrato, glides, gamakas,
// consonants and cracks, with the time from a stable part's start to its report measured in
// the frames' own time.
#include "singing/SungNoteDetector.h"
#include "tests/singing/FrameTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using singing::CSungNoteDetector;
using singing::SDetectorOptions;
using singing::SSungNote;
using singing::SungNoteChange;
using singing_test::CFrameTrack;

namespace {

struct SDetected {
    std::vector<SSungNote> reported;
    std::vector<SSungNote> ended;
};

SDetected Detect(const CFrameTrack& track, SDetectorOptions options = {}) {
    CSungNoteDetector detector(options);
    SDetected out;
    auto take = [&out](const std::vector<singing::SSungNoteEvent>& events) {
        for (const auto& e : events)
            (e.change == SungNoteChange::Reported ? out.reported : out.ended).push_back(e.note);
    };
    for (const auto& frame : track.Frames())
        take(detector.Feed(frame));
    take(detector.Finish(track.Now()));
    return out;
}

double Cents(double pitch, double expected) {
    return std::abs(pitch - expected) * 100.0;
}

// One expected note: its pitch, when its stable part began, and how near the reported pitch
// (at once) and the final pitch (over the whole note) must come.
struct SExpected {
    double pitch;
    double stableStart;
    double reportCents = 5.0;
    double finalCents = 5.0;
};

struct SCase {
    std::string name;
    bool carnatic;
    // Builds the track and says what it should give.
    std::function<std::vector<SExpected>(CFrameTrack&)> build;
};

const double kTwoPi = 2.0 * std::numbers::pi;

std::vector<SCase> Cases() {
    std::vector<SCase> cases = {
        {"HeldNote", false,
         [](CFrameTrack& t) {
             const double start = t.Now();
             t.Hold(67.0, 1.0);
             return std::vector<SExpected>{{67.0, start}};
         }},
        {"HeldNoteWithJitter", false,
         [](CFrameTrack& t) {
             const double start = t.Now();
             // +-10 cents of wobble at an uneven rate: a real voice is never a sine.
             t.Curve(1.0, [](double s) {
                 return 67.0 + 0.06 * std::sin(kTwoPi * 11.0 * s) +
                        0.04 * std::sin(kTwoPi * 3.7 * s);
             });
             return std::vector<SExpected>{{67.0, start}};
         }},
        {"GlideIntoNote", false,
         [](CFrameTrack& t) {
             t.Glide(60.0, 67.0, 0.3);
             const double start = t.Now();
             t.Hold(67.0, 0.6);
             return std::vector<SExpected>{{67.0, start, 5.0, 5.0}};
         }},
        {"GlideBetweenNotesIsNoNote", false,
         [](CFrameTrack& t) {
             const double first = t.Now();
             t.Hold(60.0, 0.5).Glide(60.0, 64.0, 0.3);
             const double second = t.Now();
             t.Hold(64.0, 0.5);
             return std::vector<SExpected>{{60.0, first}, {64.0, second}};
         }},
        {"ConsonantInsideHeldVowel", false,
         [](CFrameTrack& t) {
             const double start = t.Now();
             t.Hold(62.0, 0.4).Unvoiced(0.06).Hold(62.0, 0.4);
             return std::vector<SExpected>{{62.0, start}};
         }},
        {"PauseSplitsNotes", false,
         [](CFrameTrack& t) {
             const double first = t.Now();
             t.Hold(62.0, 0.4).Unvoiced(0.15);
             const double second = t.Now();
             t.Hold(62.0, 0.4);
             return std::vector<SExpected>{{62.0, first}, {62.0, second}};
         }},
        {"TrackerOctaveSlipInsideNote", false,
         [](CFrameTrack& t) {
             const double start = t.Now();
             t.Hold(57.0, 0.4).Hold(69.0, 0.03).Hold(57.0, 0.4);
             return std::vector<SExpected>{{57.0, start}};
         }},
        {"HeldSvaraGamakaHeld", true,
         [](CFrameTrack& t) {
             const double start = t.Now();
             t.Hold(64.0, 0.3).Vibrato(64.0, 60.0, 4.0, 0.75).Hold(64.0, 0.3);
             return std::vector<SExpected>{{64.0, start}};
         }},
        // An oscillation up from a held svara and back (a kampita): the held parts are the
        // svara, the peaks ornament.
        {"GamakaAboveHeldSvara", true,
         [](CFrameTrack& t) {
             const double start = t.Now();
             t.Hold(64.0, 0.2)
                 .Curve(0.8,
                        [](double s) { return 64.0 + 0.6 * std::abs(std::sin(kTwoPi * 3.0 * s)); })
                 .Hold(64.0, 0.2);
             return std::vector<SExpected>{{64.0, start}};
         }},
        // A wobble at the onset is no part of the stable part that follows it.
        {"UnsteadyOnset", false,
         [](CFrameTrack& t) {
             t.Hold(60.0, 0.05).Hold(60.6, 0.05);
             const double start = t.Now();
             t.Hold(60.0, 0.5);
             return std::vector<SExpected>{{60.0, start}};
         }},
        {"TooShortForANote", false,
         [](CFrameTrack& t) {
             t.Hold(65.0, 0.13).Unvoiced(0.2).Glide(60.0, 66.0, 0.4);
             return std::vector<SExpected>{};
         }},
    };
    // Vibrato and gamakas: every rate and depth at several phases is one note at its centre.
    for (double rate : {5.0, 5.5, 6.0})
        for (double depth : {30.0, 60.0})
            for (int quarter = 0; quarter < 4; ++quarter)
                for (bool carnatic : {false, true}) {
                    cases.push_back({std::string(carnatic ? "Gamaka" : "Vibrato") +
                                         std::to_string(int(rate * 10)) + "tenthsHz" +
                                         std::to_string(int(depth)) + "cents" +
                                         std::to_string(quarter) + "quarters",
                                     carnatic, [=](CFrameTrack& t) {
                                         const double start = t.Now();
                                         t.Vibrato(69.0, depth, rate, 1.2, kTwoPi * quarter / 4.0);
                                         // Half a cycle of swing biases the centre a little at
                                         // first; over the whole note (not a whole number of
                                         // cycles) less.
                                         return std::vector<SExpected>{{69.0, start, 12.0, 6.0}};
                                     }});
                }
    // Glides of every speed a voice slides at, alone: none is a note.
    for (double centsPerSecond : {200.0, 400.0, 800.0, 1600.0})
        cases.push_back({"LoneGlide" + std::to_string(int(centsPerSecond)) + "CentsPerSecond",
                         false, [=](CFrameTrack& t) {
                             const double seconds = std::min(1.5, 700.0 / centsPerSecond);
                             t.Glide(60.0, 60.0 + centsPerSecond / 100.0 * seconds, seconds);
                             return std::vector<SExpected>{};
                         }});
    return cases;
}

class SungNoteDetection : public testing::TestWithParam<SCase> {};

TEST_P(SungNoteDetection, FindsTheNotesSung) {
    CFrameTrack track;
    const std::vector<SExpected> expected = GetParam().build(track);
    SDetectorOptions options;
    options.carnatic = GetParam().carnatic;
    const SDetected detected = Detect(track, options);

    ASSERT_EQ(detected.reported.size(), expected.size());
    ASSERT_EQ(detected.ended.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        const SSungNote& reported = detected.reported[i];
        const SSungNote& ended = detected.ended[i];
        EXPECT_LE(Cents(reported.pitch, expected[i].pitch), expected[i].reportCents);
        EXPECT_LE(Cents(ended.pitch, expected[i].pitch), expected[i].finalCents);
        // Held for the hold time, told within 250 ms of the stable part's start.
        // (A glide's last few cents may count to the stable part.)
        EXPECT_GE(reported.reportTime - reported.start, options.holdTime - 1e-6);
        EXPECT_LE(reported.reportTime - expected[i].stableStart, 0.250);
        // The stable part starts where it was sung so, not far back in a glide before it.
        EXPECT_NEAR(reported.start, expected[i].stableStart, 0.04);
        EXPECT_NEAR(reported.duration, reported.reportTime - reported.start, 1e-9);
        EXPECT_EQ(ended.start, reported.start);
        EXPECT_GT(ended.duration, reported.duration);
    }
}

INSTANTIATE_TEST_SUITE_P(Tracks, SungNoteDetection, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// The hold time: a note held just short of it is no note, one held for it is reported on the
// frame that completes it.
TEST(SungNoteDetector, ReportsOnTheFrameThatCompletesTheHold) {
    struct SHold {
        double holdTime;
        double held;
        bool note;
    };
    for (const SHold c : {SHold{0.150, 0.14, false}, SHold{0.150, 0.17, true},
                          SHold{0.300, 0.28, false}, SHold{0.300, 0.32, true}}) {
        SCOPED_TRACE(std::to_string(c.holdTime) + " held " + std::to_string(c.held));
        CFrameTrack track;
        const double start = track.Now();
        track.Hold(60.0, c.held).Unvoiced(0.3);
        SDetectorOptions options;
        options.holdTime = c.holdTime;
        const SDetected detected = Detect(track, options);
        ASSERT_EQ(detected.reported.size(), c.note ? 1u : 0u);
        if (c.note) {
            EXPECT_NEAR(detected.reported[0].reportTime, start + c.holdTime, 1e-6);
            EXPECT_NEAR(detected.ended[0].duration, c.held - CFrameTrack::kHop, 1e-6);
        }
    }
}

// The unvoiced grace: a gap up to it keeps one note, a longer one splits it.
TEST(SungNoteDetector, UnvoicedGapsUpToTheGraceKeepOneNote) {
    struct SGap {
        double gap;
        std::size_t notes;
    };
    for (const SGap c : {SGap{0.03, 1}, SGap{0.07, 1}, SGap{0.10, 2}, SGap{0.2, 2}}) {
        SCOPED_TRACE("gap " + std::to_string(c.gap));
        CFrameTrack track;
        track.Hold(64.0, 0.3).Unvoiced(c.gap).Hold(64.0, 0.3);
        EXPECT_EQ(Detect(track).ended.size(), c.notes);
    }
}

// A frame from before the last one, or one with no pitch or a bad number, never makes or
// breaks a note.
TEST(SungNoteDetector, IgnoresFramesOutOfOrderAndGarbage) {
    CSungNoteDetector detector;
    CFrameTrack track;
    track.Hold(60.0, 0.5);
    std::size_t reported = 0;
    for (const auto& frame : track.Frames()) {
        for (voice::SPitchFrame bad : {voice::SPitchFrame{frame.time - 0.5, 880.0, 1.0, -10.0},
                                       voice::SPitchFrame{NAN, 880.0, 1.0, -10.0}})
            EXPECT_TRUE(detector.Feed(bad).empty());
        for (const auto& e : detector.Feed(frame))
            reported += e.change == SungNoteChange::Reported;
    }
    EXPECT_EQ(reported, 1u);
    const auto current = detector.Current();
    ASSERT_TRUE(current.has_value());
    EXPECT_NEAR(current->pitch, 60.0, 0.01);
    EXPECT_TRUE(detector.Feed({track.Now(), -5.0, 1.0, -10.0}).empty());
    EXPECT_TRUE(detector.Feed({track.Now() + 0.01, INFINITY, 1.0, -10.0}).empty());
}

} // namespace

namespace {

// Frames the tracker is unsure of count as unvoiced when a floor is set, so a pitch it only
// guesses at never makes a note.
TEST(SungNoteDetector, FramesBelowTheConfidenceFloorAreUnvoiced) {
    struct SFloor {
        double floor;
        double confidence;
        std::size_t notes;
    };
    for (const SFloor c : {SFloor{0.0, 0.2, 1}, SFloor{0.5, 0.2, 0}, SFloor{0.5, 0.6, 1}}) {
        SCOPED_TRACE(std::to_string(c.floor) + " " + std::to_string(c.confidence));
        SDetectorOptions options;
        options.minConfidence = c.floor;
        CSungNoteDetector detector(options);
        std::size_t notes = 0;
        CFrameTrack track;
        track.Hold(60.0, 0.5);
        for (voice::SPitchFrame frame : track.Frames()) {
            frame.confidence = c.confidence;
            for (const auto& e : detector.Feed(frame))
                notes += e.change == SungNoteChange::Reported;
        }
        EXPECT_EQ(notes, c.notes);
    }
}

} // namespace
