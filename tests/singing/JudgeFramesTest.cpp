// Sung answers from frames to verdicts, as the quiz will hear them: right, a semitone off,
// out of tune, an octave below with and without the octave judged, over the drone and across
// a playback; and the time from each stable part's start to its verdict.
#include "singing/JudgeFrames.h"
#include "tests/singing/FrameTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using singing::JudgeFrames;
using singing::SFrameRun;
using singing::STimedVerdict;
using singing_test::CFrameTrack;

namespace {

// sing builds the frames, and setUp adjusts the run after the question is set. texts and inTune
// run in parallel, one entry per verdict expected, in order.
struct SAnswerCase {
    std::string name;
    std::function<void(CFrameTrack&)> sing;
    std::function<void(SFrameRun&)> setUp;
    std::vector<std::string> texts; // the verdicts, in order
    std::vector<bool> inTune;
};

// The same two-note question is used in every parametrised case.
const std::vector<int> kQuestion{60, 67}; // C[3] G[3]

std::vector<SAnswerCase> AnswerCases() {
    // The default for cases that leave the run untouched.
    auto none = [](SFrameRun&) {};
    // 67.45 is 45 cents above G. The octave-below cases sing 48 and 55, twelve below the
    // question's notes, and are named in the question's octave unless judgeOctave is set. In the
    // drone case, the -40 dB holds give no verdict; only the -20 dB C does.
    return {
        {"RightAnswer",
         [](CFrameTrack& t) { t.Hold(60.0, 0.5).Unvoiced(0.2).Hold(67.0, 0.5); },
         none,
         {"C[3], in tune", "G[3], in tune"},
         {true, true}},
        {"SemitoneOff",
         [](CFrameTrack& t) { t.Hold(61.0, 0.5); },
         none,
         {"C#[3], in tune"},
         {true}},
        {"FortyFiveCentsSharp",
         [](CFrameTrack& t) { t.Hold(67.45, 0.5); },
         none,
         {"G[3], 45 cents sharp"},
         {false}},
        {"OctaveBelow",
         [](CFrameTrack& t) { t.Hold(48.0, 0.5).Unvoiced(0.2).Hold(55.0, 0.5); },
         none,
         {"C[3], in tune", "G[3], in tune"},
         {true, true}},
        {"OctaveBelowJudged",
         [](CFrameTrack& t) { t.Hold(48.0, 0.5).Unvoiced(0.2).Hold(55.0, 0.5); },
         [](SFrameRun& r) { r.judge.judgeOctave = true; },
         {"C[2], in tune", "G[2], in tune"},
         {true, true}},
        {"VibratoOnG",
         [](CFrameTrack& t) { t.Vibrato(67.0, 50.0, 5.5, 1.0); },
         none,
         {"G[3], in tune"},
         {true}},
        {"GlideThenNote",
         [](CFrameTrack& t) { t.Glide(62.0, 67.0, 0.25).Hold(67.0, 0.5); },
         none,
         {"G[3], in tune"},
         {true}},
        {"SaOverTheDrone",
         [](CFrameTrack& t) { t.Hold(48.0, 0.5, -40.0).Hold(43.0, 0.5, -40.0).Hold(60.0, 0.5); },
         [](SFrameRun& r) { r.droneSa = 0; },
         {"C[3], in tune"},
         {true}},
        {"SungDuringTheQuestion",
         [](CFrameTrack& t) { t.Hold(64.0, 1.0).Unvoiced(0.4).Hold(67.0, 0.4); },
         [](SFrameRun& r) {
             // A playback window from 0 to 1 s covers the held E, so it gives no verdict; the 0.4
             // s of silence puts the G after the window, and only the G is judged.
             r.playbacks = {{0.0, 1.0}};
         },
         {"G[3], in tune"},
         {true}},
        {"SvaraInCarnatic",
         [](CFrameTrack& t) { t.Vibrato(67.0, 60.0, 4.0, 1.0); },
         [](SFrameRun& r) {
             // With Carnatic detection and spelling, the G at 67 is named P[3].
             r.detector.carnatic = true;
             r.judge.spelling = {music::Naming::Carnatic, 0};
         },
         {"P[3], in tune"},
         {true}},
    };
}

class SungAnswer : public testing::TestWithParam<SAnswerCase> {};

TEST_P(SungAnswer, GetsItsVerdicts) {
    const SAnswerCase& c = GetParam();
    CFrameTrack track;
    c.sing(track);
    SFrameRun run;
    run.question = kQuestion;
    // setUp runs after the question is set, so a case could replace it.
    c.setUp(run);
    const std::vector<STimedVerdict> verdicts = JudgeFrames(track.Frames(), run);
    ASSERT_EQ(verdicts.size(), c.texts.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        EXPECT_EQ(verdicts[i].verdict.text, c.texts[i]);
        EXPECT_EQ(verdicts[i].verdict.inTune, c.inTune[i]);
        // A note is never shorter at its end than when it was reported.
        EXPECT_GE(verdicts[i].ended.duration, verdicts[i].reported.duration);
    }
}

// Each instance takes its case's name as the test name.
INSTANTIATE_TEST_SUITE_P(Answers, SungAnswer, testing::ValuesIn(AnswerCases()),
                         [](const auto& info) { return info.param.name; });

// From the start of a stable part to its verdict, in the frames' time, over held notes,
// glides into notes and vibrato at every phase: the median within 250 ms, none later.
TEST(SungAnswer, VerdictDelayFromTheStablePartsStart) {
    std::vector<double> delays;
    // Eight variants. Step by step, the held pitch rises by a cent and the glide lengthens from
    // 0.2 s to 0.34 s. The vibrato depth goes from 40 to 57.5 cents and its rate from 5 to 5.875
    // Hz, with its phase advancing about an eighth of a cycle each step.
    for (int phase = 0; phase < 8; ++phase) {
        CFrameTrack track;
        std::vector<double> starts;
        starts.push_back(track.Now());
        track.Hold(62.0 + phase * 0.01, 0.6).Glide(62.0, 66.0, 0.2 + 0.02 * phase);
        // Taken after the glide, so the second stable part starts at the held 66 and not where the
        // slide began.
        starts.push_back(track.Now());
        track.Hold(66.0, 0.6).Unvoiced(0.3);
        starts.push_back(track.Now());
        track.Vibrato(69.0, 40.0 + 2.5 * phase, 5.0 + 0.125 * phase, 0.8, phase * 0.785);
        SFrameRun run;
        run.question = {62, 66, 69};
        const std::vector<STimedVerdict> verdicts = JudgeFrames(track.Frames(), run);
        ASSERT_EQ(verdicts.size(), starts.size()) << phase;
        for (std::size_t i = 0; i < verdicts.size(); ++i) {
            EXPECT_TRUE(verdicts[i].verdict.inTune) << phase << " " << i;
            delays.push_back(verdicts[i].reported.reportTime - starts[i]);
        }
    }
    std::sort(delays.begin(), delays.end());
    // 8 variants times 3 notes gives 24 sorted delays, and the median is element 12.
    const double median = delays[delays.size() / 2];
    // Both delays are written to the test report in whole milliseconds.
    RecordProperty("MedianVerdictDelayMs", int(median * 1000));
    RecordProperty("LongestVerdictDelayMs", int(delays.back() * 1000));
    EXPECT_LE(median, 0.250);
    EXPECT_LE(delays.back(), 0.250);
    // No verdict comes sooner than 100 ms after its stable part starts.
    EXPECT_GE(delays.front(), 0.100);
}

} // namespace
