// The pitch tracker with real aubio on items of the test voice set, whose truth comes from
// how they were made.
#include "voice/PitchTracker.h"
#include "support/VoiceScore.h"
#include "support/VoiceSet.h"
#include "support/VoiceSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Cuts the item's audio into blocks of `block` samples, with the last block shorter, and collects
// every frame the sink receives, in order. The default of 480 samples matches no hop size, so
// frames complete in the middle of a Feed call.
std::vector<voice::SPitchFrame> Track(const SVoiceItem& item,
                                      const voice::SPitchTrackerOptions& options = {},
                                      std::size_t block = 480) {
    std::vector<voice::SPitchFrame> frames;
    voice::CPitchTracker tracker(
        item.sampleRate, [&](const voice::SPitchFrame& frame) { frames.push_back(frame); },
        options);
    for (std::size_t at = 0; at < item.audio.size(); at += block)
        tracker.Feed(item.audio.data() + at, std::min(block, item.audio.size() - at));
    return frames;
}

SVoiceScore ScoreOf(const SVoiceItem& item, const voice::SPitchTrackerOptions& options = {}) {
    const auto frames = Track(item, options);
    // Uses the sizes the tracker really chose at the item's rate, not the 48 kHz option values. At
    // 48 kHz with the defaults, the hop is 512/48000 ≈ 10.7 ms and the window is 2048/48000 ≈ 42.7
    // ms.
    const double hop =
        double(voice::CPitchTracker::ScaledFor(item.sampleRate, options.hopSize)) / item.sampleRate;
    const double window =
        double(voice::CPitchTracker::ScaledFor(item.sampleRate, options.bufferSize)) /
        item.sampleRate;
    // The last argument is the delay the median adds. The division is integer and happens before
    // the conversion, so 3 median frames give 1 hop, about 10.7 ms.
    return CVoiceScorer::Score(item, frames, window, double(options.medianFrames / 2) * hop);
}

// Takes the values by copy, so sorting leaves the caller's vector alone. An even count gives the
// upper of the two middle values, and an empty vector gives NaN.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? std::numeric_limits<double>::quiet_NaN() : values[values.size() / 2];
}

// Each note's held middle, tracked: the median of its frames' cents against what was sung.
TEST(PitchTrackerTest, SineLadderIsExactWithinAFewCentsOnEveryNote) {
    const SVoiceItem item = CVoiceSet::SineLadder();
    const auto frames = Track(item);
    ASSERT_FALSE(item.notes.empty());
    for (const SVoiceNote& note : item.notes) {
        std::vector<double> cents;
        for (const voice::SPitchFrame& frame : frames) {
            // Keeps only the held middle of the note. It skips the first 150 ms, where the onset
            // and the median's warm-up sit, the last 50 ms, and every unvoiced frame.
            if (frame.time > note.start + 0.15 && frame.time < note.end - 0.05 && frame.hz > 0.0)
                cents.push_back(CVoiceScorer::Cents(frame.hz, note.sungHz));
        }
        // Asserts rather than expects, so the median below is never taken over too few frames.
        ASSERT_GT(cents.size(), 20u) << "note " << note.midiNote << " mostly unvoiced";
        EXPECT_NEAR(Median(cents), 0.0, 3.0) << "note " << note.midiNote;
        for (double c : cents)
            ASSERT_NEAR(c, 0.0, 10.0) << "note " << note.midiNote;
    }
}

TEST(PitchTrackerTest, ItemsOfTheSetAreTrackedWithinTheirBounds) {
    struct SCase {
        SVoiceItem item;
        double within25;     // at least
        double octaveErrors; // at most
    };
    std::vector<SCase> cases{
        {CVoiceSet::SawLadder(), 0.99, 0.0}, {CVoiceSet::Glides(), 0.99, 0.0},
        {CVoiceSet::Breathy(), 0.99, 0.0},   {CVoiceSet::PinkNoise(), 0.99, 0.0},
        {CVoiceSet::Carnatic(), 0.99, 0.0},
    };
    // Items that need the synthesiser join only when it can render them, and they get looser
    // bounds.
    if (CVoiceSynth::Available())
        cases.push_back({CVoiceSet::CarnaticOohs(), 0.95, 0.005});
    for (const SCase& c : cases) {
        const SVoiceScore score = ScoreOf(c.item);
        EXPECT_GT(score.scored, 200u) << c.item.name;
        EXPECT_GE(score.Within25(), c.within25) << c.item.name;
        EXPECT_LE(score.OctaveRate(), c.octaveErrors) << c.item.name;
    }
}

TEST(PitchTrackerTest, VibratoKeepsItsDepth) {
    std::vector<SVoiceItem> items{CVoiceSet::Vibrato()};
    if (CVoiceSynth::Available())
        items.push_back(CVoiceSet::VoiceOohs());
    for (const SVoiceItem& item : items) {
        const SVoiceScore score = ScoreOf(item);
        // Every note must produce a depth measurement, or DepthKept would be judged on fewer notes
        // than were sung.
        ASSERT_EQ(score.depthNotes, item.notes.size()) << item.name;
        // Neither flattened by smoothing nor widened by jitter.
        EXPECT_GE(score.DepthKept(), 0.9) << item.name;
        EXPECT_LE(score.DepthKept(), 1.1) << item.name;
        EXPECT_GE(score.Within50(), 0.99) << item.name;
    }
}

TEST(PitchTrackerTest, OctaveTrapDoesNotJump) {
    const SVoiceItem item = CVoiceSet::OctaveTrap();
    const SVoiceScore score = ScoreOf(item);
    EXPECT_EQ(score.octaveErrors, 0u);
    EXPECT_GE(score.Within50(), 0.99);
}

TEST(PitchTrackerTest, TheDroneAtMinusTenDecibelsIsNotTakenForTheVoice) {
    if (!CVoiceSynth::Available())
        GTEST_SKIP() << "FluidSynth cannot render the drone";
    const SVoiceScore score = ScoreOf(CVoiceSet::DroneMix());
    EXPECT_GE(score.Within50(), 0.95);
}

TEST(PitchTrackerTest, SilenceNoiseAndBreathGiveUnvoicedFramesNotGarbage) {
    const SVoiceItem item = CVoiceSet::NoiseOnly();
    const auto frames = Track(item);
    ASSERT_GT(frames.size(), 200u);
    for (const voice::SPitchFrame& frame : frames) {
        EXPECT_EQ(frame.hz, 0.0) << "at " << frame.time << " s";
        EXPECT_TRUE(std::isfinite(frame.levelDb));
    }
    // The level still tells silence from noise, for whoever shows it.
    const auto at = [&](double seconds) {
        return *std::find_if(frames.begin(), frames.end(),
                             [&](const voice::SPitchFrame& f) { return f.time >= seconds; });
    };
    // Pure silence reads as the -120 dB floor that AnalyseHop writes when the mean square is under
    // 1e-12.
    EXPECT_LT(at(0.5).levelDb, -100.0);
    EXPECT_NEAR(at(1.5).levelDb, -40.0, 3.0);
}

TEST(PitchTrackerTest, BlocksOfAnySizeGiveTheSameFrames) {
    const SVoiceItem item = CVoiceSet::Carnatic();
    const auto whole = Track(item, {}, item.audio.size());
    ASSERT_GT(whole.size(), 500u);
    // Block sizes of 1, 7 and 4097 never line up with a hop. They pass only because Feed keeps its
    // partly filled hop between calls, which is why doubles are compared exactly here.
    for (std::size_t block : {1u, 7u, 333u, 441u, 4097u}) {
        const auto pieces = Track(item, {}, block);
        ASSERT_EQ(pieces.size(), whole.size()) << block;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            ASSERT_EQ(pieces[i].time, whole[i].time) << block;
            ASSERT_EQ(pieces[i].hz, whole[i].hz) << block << " at frame " << i;
            ASSERT_EQ(pieces[i].levelDb, whole[i].levelDb) << block;
        }
    }
}

TEST(PitchTrackerTest, OtherRatesKeepTheFrameTimesAndThePitch) {
    struct SCase {
        double rate;
        std::size_t hop;
    };
    // The expected hops follow from ScaledSize. At 44100 Hz, 512 becomes 470.4, and log2 rounds to
    // 9, giving 512. At 16000 Hz, 170.7 rounds to 2^7 = 128. At 96000 Hz the hop is 1024.
    const SCase cases[] = {{44100.0, 512}, {48000.0, 512}, {96000.0, 1024}, {16000.0, 128}};
    for (const SCase& c : cases) {
        // One second of a 330 Hz sine at each rate.
        std::vector<float> audio(std::size_t(c.rate));
        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = 0.3f * float(std::sin(2.0 * M_PI * 330.0 * double(i) / c.rate));
        std::vector<voice::SPitchFrame> frames;
        voice::CPitchTracker tracker(c.rate,
                                     [&](const voice::SPitchFrame& f) { frames.push_back(f); });
        EXPECT_EQ(tracker.HopSize(), c.hop) << c.rate;
        tracker.Feed(audio.data(), audio.size());
        // Only whole hops make frames. For example, 44100 / 512 gives 86 frames, and the 68
        // samples left over make none.
        ASSERT_EQ(frames.size(), audio.size() / c.hop) << c.rate;
        // Each frame is stamped at the end of its hop, so the last one sits at frames × hop /
        // rate.
        EXPECT_DOUBLE_EQ(frames.back().time, double(frames.size() * c.hop) / c.rate);
        EXPECT_NEAR(CVoiceScorer::Cents(frames.back().hz, 330.0), 0.0, 3.0) << c.rate;
    }
}

TEST(PitchTrackerTest, GarbageSamplesPassWithoutPoisoningWhatFollows) {
    std::vector<float> audio(48000);
    for (std::size_t i = 0; i < audio.size(); ++i)
        audio[i] = 0.3f * float(std::sin(2.0 * M_PI * 220.0 * double(i) / 48000.0));
    // Runs of NaN, infinity and far over-range samples. Feed turns non-finite samples into 0 and
    // clamps the rest to ±1.
    std::fill(audio.begin() + 4000, audio.begin() + 4100, std::numeric_limits<float>::quiet_NaN());
    std::fill(audio.begin() + 6000, audio.begin() + 6010, std::numeric_limits<float>::infinity());
    std::fill(audio.begin() + 8000, audio.begin() + 8010, 1e9f);
    std::vector<voice::SPitchFrame> frames;
    voice::CPitchTracker tracker(48000.0,
                                 [&](const voice::SPitchFrame& f) { frames.push_back(f); });
    tracker.Feed(audio.data(), audio.size());
    for (const voice::SPitchFrame& frame : frames) {
        ASSERT_TRUE(std::isfinite(frame.hz) && std::isfinite(frame.levelDb)) << frame.time;
        // After 0.4 s the analysis window has long passed the last bad sample, which sits at 8010
        // samples, about 0.17 s.
        if (frame.time > 0.4) {
            EXPECT_NEAR(CVoiceScorer::Cents(frame.hz, 220.0), 0.0, 3.0) << frame.time;
            // A sine of amplitude 0.3 has a mean square of 0.045, and 10·log10(0.045) ≈ -13.5 dB.
            EXPECT_NEAR(frame.levelDb, -13.5, 1.0) << frame.time;
        }
    }
}

TEST(PitchTrackerTest, ResetStartsTheClockAndTheNoteAfresh) {
    const SVoiceItem item = CVoiceSet::SineLadder();
    std::vector<voice::SPitchFrame> frames;
    voice::CPitchTracker tracker(item.sampleRate,
                                 [&](const voice::SPitchFrame& f) { frames.push_back(f); });
    // Feeds half the item so that aubio, the level ring and the filter all hold state before
    // Reset.
    tracker.Feed(item.audio.data(), item.audio.size() / 2);
    tracker.Reset();
    frames.clear();
    tracker.Feed(item.audio.data(), item.audio.size());
    const auto fresh = Track(item, {}, item.audio.size());
    ASSERT_EQ(frames.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // Times must match exactly, because Reset sets the hop count, and so the clock, back to 0.
        ASSERT_EQ(frames[i].time, fresh[i].time);
        // aubio's filters keep a trace of the past below any level that matters.
        ASSERT_NEAR(frames[i].hz, fresh[i].hz, fresh[i].hz * 1e-3) << i;
    }
}

TEST(PitchTrackerTest, ImpossibleRatesAreRefusedInWords) {
    // Each value fails ValidRate's 8000 to 384000 Hz range. NaN fails both comparisons. The sink
    // is empty because construction is expected to throw before any frame.
    for (double rate : {0.0, -48000.0, std::nan(""), 1e9}) {
        try {
            voice::CPitchTracker tracker(rate, {});
            // Reached only if the constructor returned.
            ADD_FAILURE() << rate;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("sample rate"), std::string::npos);
        }
    }
}

} // namespace
