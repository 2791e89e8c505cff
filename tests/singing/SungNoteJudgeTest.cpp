// Judging a sung pitch: the nearest note of the tuning, the offset in cents, the tolerance's
// edges, the octave, just intonation and the learner's text in either naming.
#include "singing/SungNoteJudge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using music::Naming;
using music::Spelling;
using singing::CSungNoteJudge;
using singing::SJudgeOptions;
using singing::SVerdict;

namespace {

// Question notes as numbers, with 60 named C[3] in the expected texts. Most cases share them, so a
// pitch sung in another octave has a question octave to be folded into.
const std::vector<int> kCMajorTriad{60, 64, 67};
// Western names. The second field is 0 here, the same value the Carnatic cases use for Sa on C.
const Spelling kWestern{Naming::Western, 0};

struct SJudgeCase {
    std::string name;
    double pitch;
    SJudgeOptions options;
    std::vector<int> question;
    int note;
    int offset;
    bool inTune;
    std::string text;
};

// Options in the order tolerance, judge-octave, just Sa, spelling. An empty justSa means equal
// temperament, and a value names Sa's pitch class for just intonation. The defaults judge the
// pitch class only, with Western names.
SJudgeOptions With(int tolerance, bool judgeOctave = false, std::optional<int> justSa = {},
                   Spelling spelling = kWestern) {
    return {tolerance, judgeOctave, justSa, spelling};
}

std::vector<SJudgeCase> JudgeCases() {
    std::vector<SJudgeCase> cases = {
        {"OnPitch", 67.0, With(30), kCMajorTriad, 67, 0, true, "G[3], in tune"},
        {"ThirtyEightFlat", 66.62, With(30), kCMajorTriad, 67, -38, false, "G[3], 38 cents flat"},
        {"FortyFiveSharpWithThirty", 67.45, With(30), kCMajorTriad, 67, 45, false,
         "G[3], 45 cents sharp"},
        {"FortyFiveSharpWithFifty", 67.45, With(50), kCMajorTriad, 67, 45, true,
         "G[3], 45 cents sharp"},
        {"OneCent", 60.01, With(10), kCMajorTriad, 60, 1, true, "C[3], 1 cent sharp"},
        {"NearerTheNextNote", 66.6, With(50), kCMajorTriad, 67, -40, true, "G[3], 40 cents flat"},
        {"SemitoneOff", 68.0, With(30), kCMajorTriad, 68, 0, true, "G#[3], in tune"},
        // The pitch class counts by default: sung an octave (or two) away, taken in the
        // question's octave.
        {"OctaveBelow", 55.0, With(30), kCMajorTriad, 67, 0, true, "G[3], in tune"},
        {"TwoOctavesAbove", 88.0, With(30), kCMajorTriad, 64, 0, true, "E[3], in tune"},
        {"OctaveBelowOutOfTune", 54.55, With(30), kCMajorTriad, 67, -45, false,
         "G[3], 45 cents flat"},
        {"OctaveBelowNotAskedNote", 47.0, With(30), kCMajorTriad, 59, 0, true, "B[2], in tune"},
        // "Judge the Octave Too": the register sung stays.
        {"OctaveBelowJudged", 55.0, With(30, true), kCMajorTriad, 55, 0, true, "G[2], in tune"},
        {"NoQuestionKeepsRegister", 55.0, With(30), {}, 55, 0, true, "G[2], in tune"},
        // Just intonation above Sa C: the just major third lies about 14 cents below the
        // equal-tempered one, Pa about 2 cents above.
        {"JustThirdInJust", 64.0 - 0.1369, With(10, false, 0), kCMajorTriad, 64, 0, true,
         "E[3], in tune"},
        {"JustThirdInEqual", 64.0 - 0.1369, With(10), kCMajorTriad, 64, -14, false,
         "E[3], 14 cents flat"},
        {"EqualThirdInJust", 64.0, With(10, false, 0), kCMajorTriad, 64, 14, false,
         "E[3], 14 cents sharp"},
        {"JustPaOnSaD", 69.0196, With(10, false, 2), {69}, 69, 0, true, "A[3], in tune"},
        {"JustNiOnSaDInCarnatic",
         73.0 - 0.1173,
         With(10, false, 2, {Naming::Carnatic, 2}),
         {73},
         73,
         0,
         true,
         "N3[3], in tune"},
        {"JustGapWiderThanFifty",
         71.43,
         With(50, false, 0),
         {72},
         71,
         55,
         false,
         "B[3], 55 cents sharp"},
        // Carnatic names count from Sa, octaves too.
        {"CarnaticPaOnSaC", 67.2, With(30, false, {}, {Naming::Carnatic, 0}), kCMajorTriad, 67, 20,
         true, "P[3], 20 cents sharp"},
        {"CarnaticSaOnDBelow",
         49.7,
         With(30, true, {}, {Naming::Carnatic, 2}),
         {62},
         50,
         -30,
         true,
         "S[2], 30 cents flat"},
    };
    // Each tolerance's edge, either way: the offset in whole cents decides, and a tolerance
    // not on offer falls back to 30.
    // (With 50 no equal-tempered pitch is out of tune; just intonation has wider gaps.)
    for (int tolerance : {10, 20, 30, 25}) {
        // A tolerance that is not offered is mapped to the one the judge uses. For 25 that is 30,
        // so the rows named Edge25 probe 30's edges and pin the fallback.
        const int effective = CSungNoteJudge::ValidTolerance(tolerance);
        for (int sign : {1, -1}) {
            const std::string side = sign > 0 ? "Sharp" : "Flat";
            const std::string word = sign > 0 ? " cents sharp" : " cents flat";
            // effective + 0.4 cents rounds down to effective, which must still count as in tune.
            // For example, tolerance 10 gives 62.104, which reads as 10 cents sharp and in tune,
            // so the edge is inclusive.
            cases.push_back({"Edge" + std::to_string(tolerance) + side + "In",
                             62.0 + sign * (effective + 0.4) / 100.0,
                             With(tolerance),
                             {62},
                             62,
                             sign * effective,
                             true,
                             "D[3], " + std::to_string(effective) + word});
            // effective + 0.6 cents rounds up to effective + 1 and must be out of tune. For
            // example, tolerance 10 gives 62.106, which reads as 11 cents sharp and fails.
            cases.push_back({"Edge" + std::to_string(tolerance) + side + "Out",
                             62.0 + sign * (effective + 0.6) / 100.0,
                             With(tolerance),
                             {62},
                             62,
                             sign * (effective + 1),
                             false,
                             "D[3], " + std::to_string(effective + 1) + word});
        }
    }
    return cases;
}

class SungNoteJudging : public testing::TestWithParam<SJudgeCase> {};

// Each case builds a fresh judge from its own options, so no setting leaks from one row to the
// next.
TEST_P(SungNoteJudging, NamesTheNoteAndItsOffset) {
    const SJudgeCase& c = GetParam();
    const SVerdict verdict = CSungNoteJudge(c.options).Judge(c.pitch, c.question);
    EXPECT_EQ(verdict.note, c.note);
    EXPECT_EQ(verdict.offsetCents, c.offset);
    EXPECT_EQ(verdict.inTune, c.inTune);
    EXPECT_EQ(verdict.text, c.text);
}

// The row's name labels each instantiated test, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(Pitches, SungNoteJudging, testing::ValuesIn(JudgeCases()),
                         [](const auto& info) { return info.param.name; });

// The spoken form is compared whole, for both namings. In the Western one the brackets of the
// written text become a space, as in G 3.
TEST(SungNoteJudge, SpeaksTheVerdictInWords) {
    const SVerdict western = CSungNoteJudge(With(30)).Judge(66.62, kCMajorTriad);
    EXPECT_EQ(western.spoken, "G 3, 38 cents flat");
    const SVerdict carnatic = CSungNoteJudge(With(30, false, {}, {Naming::Carnatic, 0}))
                                  .Judge(61.9, std::vector<int>{62});
    EXPECT_EQ(carnatic.spoken, "Ree 2, 3, 10 cents flat");
}

// The sweep runs from 62.00 to 63.00 in one-cent steps. None of these pitches is more than 50
// cents from an equal-tempered note. The step count is streamed into any failure message.
TEST(SungNoteJudge, FiftyCentsLeavesNoEqualTemperedPitchOutOfTune) {
    const CSungNoteJudge judge(With(50));
    for (int step = 0; step <= 100; ++step)
        EXPECT_TRUE(judge.Judge(62.0 + step / 100.0, kCMajorTriad).inTune) << step;
}

// Stored values off the list, including negative, zero, 15 and 100, fall back to 30. Each offered
// value maps to itself.
TEST(SungNoteJudge, TolerancesOnOffer) {
    EXPECT_EQ(CSungNoteJudge::kDefaultTolerance, 30);
    EXPECT_EQ(CSungNoteJudge().Options().toleranceCents, 30);
    for (int stored : {-1, 0, 15, 100})
        EXPECT_EQ(CSungNoteJudge::ValidTolerance(stored), 30) << stored;
    for (int offered : CSungNoteJudge::kTolerances)
        EXPECT_EQ(CSungNoteJudge::ValidTolerance(offered), offered);
}

} // namespace
