// The gate before the detector: nothing heard while the program itself sounds, the drone's
// leak never taken for the voice, the voice over the drone always taken.
#include "singing/ListenGate.h"
#include "singing/SungNoteDetector.h"
#include "tests/singing/FrameTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using singing::CListenGate;
using singing::CSungNoteDetector;
using singing::Hearing;
using singing_test::CFrameTrack;
using singing_test::HzOf;

namespace {

voice::SPitchFrame At(double time, double pitch, double levelDb = -20.0) {
    return {time, HzOf(pitch), 0.9, levelDb};
}

TEST(ListenGate, ClosedFromAPlaybackStartToItsReleaseTail) {
    CListenGate gate;
    gate.PlaybackStarted(1.0);
    gate.PlaybackEnded(2.0);
    struct SMoment {
        double time;
        Hearing hearing;
    };
    for (const SMoment c : {SMoment{0.99, Hearing::Voice}, SMoment{1.0, Hearing::Playback},
                            SMoment{1.5, Hearing::Playback}, SMoment{2.0, Hearing::Playback},
                            SMoment{2.29, Hearing::Playback}, SMoment{2.31, Hearing::Voice},
                            SMoment{5.0, Hearing::Voice}}) {
        EXPECT_EQ(gate.Hear(At(c.time, 67.0)), c.hearing) << c.time;
        EXPECT_EQ(gate.Filter(At(c.time, 67.0)).hz > 0.0, c.hearing == Hearing::Voice);
    }
    // A playback not yet ended keeps it closed however long it lasts.
    gate.PlaybackStarted(6.0);
    EXPECT_EQ(gate.Hear(At(60.0, 67.0)), Hearing::Playback);
    EXPECT_EQ(gate.Hear(At(5.9, 67.0)), Hearing::Voice);
}

// The voice sung while a question sounds makes no note, and a note already held is cut where
// the playback starts; after the tail the voice is heard again.
TEST(ListenGate, PlaybackFramesNeverBecomeNotes) {
    CListenGate gate;
    CSungNoteDetector detector;
    CFrameTrack track;
    track.Hold(67.0, 2.0);
    gate.PlaybackStarted(0.2);
    gate.PlaybackEnded(1.0);
    std::vector<double> reportTimes;
    for (const auto& frame : track.Frames())
        for (const auto& e : detector.Feed(gate.Filter(frame)))
            if (e.change == singing::SungNoteChange::Reported)
                reportTimes.push_back(e.note.reportTime);
    ASSERT_EQ(reportTimes.size(), 2u);
    EXPECT_LT(reportTimes[0], 0.2);
    EXPECT_GT(reportTimes[1], 1.3 + 0.15 - 1e-6);
}

struct SDroneCase {
    std::string name;
    std::optional<int> droneSa;
    double pitch;
    double levelDb; // the leak is learnt at -40 dB
    Hearing hearing;
};

class DroneLeak : public testing::TestWithParam<SDroneCase> {};

TEST_P(DroneLeak, OnlyTheVoiceIsHeard) {
    const SDroneCase& c = GetParam();
    CListenGate gate;
    gate.SetDrone(c.droneSa);
    // A second of the drone alone: Pa below, the two Sas, each plucked and decaying.
    double time = 0.0;
    const int sa = c.droneSa.value_or(0);
    for (int pluck = 0; pluck < 4; ++pluck) {
        const double note = (pluck == 0 ? 43 : pluck == 3 ? 48 : 60) + sa;
        for (int i = 0; i < 25; ++i) {
            time += 0.01;
            const Hearing heard = gate.Hear(At(time, note, -40.0 - 0.2 * i));
            if (c.droneSa) {
                EXPECT_EQ(heard, Hearing::DroneLeak) << time;
            }
        }
    }
    EXPECT_EQ(gate.Hear(At(time + 0.01, c.pitch, c.levelDb)), c.hearing);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DroneLeak,
    testing::Values(SDroneCase{"SaAtLeakLevel", 0, 60.0, -40.0, Hearing::DroneLeak},
                    SDroneCase{"UpperSaAtLeakLevel", 0, 72.0, -41.0, Hearing::DroneLeak},
                    SDroneCase{"PaAtLeakLevel", 0, 55.0, -42.0, Hearing::DroneLeak},
                    SDroneCase{"JustPaAtLeakLevel", 0, 55.02, -42.0, Hearing::DroneLeak},
                    SDroneCase{"SaJustUnderTheMargin", 0, 60.0, -34.5, Hearing::DroneLeak},
                    SDroneCase{"SaSungOverTheDrone", 0, 60.0, -33.5, Hearing::Voice},
                    SDroneCase{"SaSungLoud", 0, 48.0, -20.0, Hearing::Voice},
                    SDroneCase{"GaAtLeakLevel", 0, 64.0, -40.0, Hearing::Voice},
                    SDroneCase{"SaHalfASemitoneSharp", 0, 60.5, -40.0, Hearing::Voice},
                    SDroneCase{"SaOnDAtLeakLevel", 2, 62.0, -40.0, Hearing::DroneLeak},
                    SDroneCase{"COnSaDAtLeakLevel", 2, 60.0, -40.0, Hearing::Voice},
                    SDroneCase{"NoDroneSaSoft", std::nullopt, 60.0, -40.0, Hearing::Voice}),
    [](const auto& info) { return info.param.name; });

// A voice that swells on Sa from the leak's level is not learnt as leak: the ceiling climbs
// slower than a voice's onset, so the swell soon stands above it.
TEST(ListenGate, VoiceSwellingOnSaIsNotLearntAsLeak) {
    CListenGate gate;
    gate.SetDrone(0);
    double time = 0.0;
    for (int i = 0; i < 100; ++i)
        gate.Hear(At(time += 0.01, 60.0, -40.0));
    int voiced = 0;
    for (int i = 0; i < 20; ++i)
        voiced += gate.Hear(At(time += 0.01, 60.0, -40.0 + 2.0 * i)) == Hearing::Voice;
    EXPECT_GE(voiced, 15);
    ASSERT_TRUE(gate.LeakCeiling().has_value());
    EXPECT_LT(*gate.LeakCeiling(), -38.0);
}

// The ceiling remembers a few seconds: a loud leak long ago does not mask the voice now,
// and a new Sa forgets the old drone's level.
TEST(ListenGate, LeakLevelIsForgotten) {
    CListenGate gate;
    gate.SetDrone(0);
    gate.Hear(At(0.01, 60.0, -20.0));
    gate.Hear(At(3.5, 60.0, -40.0));
    EXPECT_EQ(gate.Hear(At(3.51, 60.0, -30.0)), Hearing::Voice);
    gate.SetLeakCeiling(-20.0, 3.6);
    EXPECT_EQ(gate.Hear(At(3.61, 60.0, -18.0)), Hearing::DroneLeak);
    gate.SetDrone(2);
    EXPECT_FALSE(gate.LeakCeiling().has_value());
    // A drone turned up is learnt afresh once told: its louder leak is not the voice.
    gate.Hear(At(4.0, 62.0, -40.0));
    EXPECT_EQ(gate.Hear(At(4.01, 62.0, -22.0)), Hearing::Voice);
    gate.ForgetLeak();
    EXPECT_EQ(gate.Hear(At(4.02, 62.0, -22.0)), Hearing::DroneLeak);
    EXPECT_EQ(gate.Hear(At(4.03, 62.0, -23.0)), Hearing::DroneLeak);
}

// Whole tracks through the gate and the detector: the drone alone makes no note; the voice
// singing Sa over it, and Ga at the leak's level, each make one.
TEST(ListenGate, DroneAloneMakesNoNoteTheVoiceOverItDoes) {
    struct STrackCase {
        std::string name;
        double voicePitch;
        double voiceLevelDb;
        std::size_t notes;
    };
    for (const STrackCase& c :
         {STrackCase{"DroneAlone", 60.0, -40.0, 0}, STrackCase{"SaOverTheDrone", 60.0, -25.0, 1},
          STrackCase{"GaOverTheDrone", 64.0, -40.0, 1},
          STrackCase{"PaOverTheDrone", 67.0, -24.0, 1}}) {
        SCOPED_TRACE(c.name);
        CListenGate gate;
        gate.SetDrone(0);
        CSungNoteDetector detector;
        CFrameTrack track;
        track.Hold(48.0, 0.5, -40.0).Hold(43.0, 0.5, -41.0).Hold(60.0, 0.5, -39.0);
        track.Hold(c.voicePitch, 1.0, c.voiceLevelDb);
        std::size_t notes = 0;
        for (const auto& frame : track.Frames())
            for (const auto& e : detector.Feed(gate.Filter(frame)))
                notes += e.change == singing::SungNoteChange::Reported;
        EXPECT_EQ(notes, c.notes);
    }
}

} // namespace
