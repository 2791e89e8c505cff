// Just intonation on the built-in synthesizer: the table of ratios, and each svara rendered
// offline at its ratio above Sa, within a cent; off again, equal temperament.
#include "midi/JustIntonation.h"
#include "midi/MIDISystem.h"
#include "tests/midi/SynthFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using midi::CJustIntonation;
using midi::CShortMsg;
using namespace synth_test;

namespace {

// Cents. FluidSynth plays whole cents, so the best it can do is half a cent off a ratio; the
// estimate itself errs by a few hundredths.
constexpr double kTolerance = 0.75;
constexpr std::uint8_t kMiddleC = 60;
constexpr const char* kSvaras[12] = {"S",  "R1", "R2", "G2", "G3", "M1",
                                     "M2", "P",  "D1", "D2", "N2", "N3"};

double Cents(double from, double to) {
    return 1200.0 * std::log2(to / from);
}

double RatioCents(int k) {
    return 1200.0 * std::log2(double(CJustIntonation::kRatios[k].numerator) /
                              CJustIntonation::kRatios[k].denominator);
}

class JustIntonationTest : public SynthTest {
protected:
    void SetUp() override {
        SynthTest::SetUp();
        if (!IsSkipped())
            ChooseSound();
    }

    // A near-sinusoidal timbre, dry: chorus would smear the pitch.
    void ChooseSound() {
        CShortMsg(0xC0, kOcarina, 0).SendTo(*m_device);
        CShortMsg(0xB0, 91, 0).SendTo(*m_device);
        CShortMsg(0xB0, 93, 0).SendTo(*m_device);
    }

    // The pitch of a note played alone, over a second of its steady part.
    double Sounded(std::uint8_t note) {
        CShortMsg(0x90, note, 100).SendTo(*m_device);
        Render(0.3);
        const double pitch = PrecisePitch(Render(1.0));
        CShortMsg(0x80, note, 0).SendTo(*m_device);
        CShortMsg(0xB0, 120, 0).SendTo(*m_device); // all sound off: no tail in the next note
        Render(0.05);
        return pitch;
    }

    // The largest error, in cents, of the octave of keys from Sa (60 + sa) against the cents
    // expected above Sa's own frequency; every key is checked.
    double CheckOctave(int sa, double (*expected)(int), const std::string& what) {
        const std::uint8_t saNote = std::uint8_t(kMiddleC + sa);
        const double saPitch = Sounded(saNote);
        double worst = 0;
        for (int k = 0; k < 12; ++k) {
            const double error = Cents(saPitch, Sounded(std::uint8_t(saNote + k))) - expected(k);
            EXPECT_NEAR(error, 0.0, kTolerance) << what << ", Sa " << sa << ": " << kSvaras[k];
            worst = std::max(worst, std::abs(error));
        }
        return worst;
    }
};

double EqualCents(int k) {
    return 100.0 * k;
}

} // namespace

// The table itself, against values worked out by hand: R1 is 16/15, 111.73 cents, so 11.73
// above equal temperament, and so on; Sa keeps its pitch.
TEST(JustIntonation, OffsetsFollowTheRatiosAboveSa) {
    const double aboveC[12] = {0.0,    11.731, 3.910,  15.641,  -13.686, -1.955,
                               -9.776, 1.955,  13.686, -15.641, 17.596,  -11.731};
    const auto onC = CJustIntonation::CentOffsets(0);
    const auto onD = CJustIntonation::CentOffsets(2);
    const auto onB = CJustIntonation::CentOffsets(-1); // taken modulo 12, as 11
    for (int k = 0; k < 12; ++k) {
        EXPECT_NEAR(onC[k], aboveC[k], 0.001) << kSvaras[k];
        EXPECT_NEAR(onD[(2 + k) % 12], aboveC[k], 0.001) << kSvaras[k];
        EXPECT_NEAR(onB[(11 + k) % 12], aboveC[k], 0.001) << kSvaras[k];
    }
}

TEST_F(JustIntonationTest, EverySvaraSoundsAtItsRatioAboveSaAndOffRestoresEqualTemperament) {
    ASSERT_EQ(m_system->BuiltInSynth(), m_driver);
    const double equalD = Sounded(kMiddleC + 2);
    double worstJust = 0, worstEqual = 0;
    for (int sa : {2, 0}) {
        ASSERT_TRUE(m_driver->SetJustIntonation(sa));
        worstJust = std::max(worstJust, CheckOctave(sa, RatioCents, "just"));
    }
    // Sa on D kept its equal-tempered pitch.
    ASSERT_TRUE(m_driver->SetJustIntonation(2));
    EXPECT_NEAR(Cents(equalD, Sounded(kMiddleC + 2)), 0.0, kTolerance);

    ASSERT_TRUE(m_driver->SetJustIntonation(std::nullopt));
    EXPECT_EQ(m_driver->JustIntonation(), std::nullopt);
    for (int sa : {2, 0})
        worstEqual = std::max(worstEqual, CheckOctave(sa, EqualCents, "equal"));
    RecordProperty("worst_just_cents", std::to_string(worstJust));
    RecordProperty("worst_equal_cents", std::to_string(worstEqual));
}

// The tuning is the driver's: a port opened after it was chosen plays in it, and a system
// reset sent by a program on the output does not undo it.
TEST_F(JustIntonationTest, PortsOpenedLaterAndSystemResetsKeepTheTuning) {
    ASSERT_TRUE(m_driver->SetJustIntonation(2));
    m_engine.reset();
    m_device->Open(0);
    m_engine = m_driver->OpenedEngine();
    ASSERT_NE(m_engine, nullptr);
    ChooseSound();
    const int g3 = 4;
    EXPECT_NEAR(Cents(Sounded(kMiddleC + 2), Sounded(kMiddleC + 2 + g3)), RatioCents(g3),
                kTolerance);

    CShortMsg(0xFFu).SendTo(*m_device);
    ChooseSound();
    EXPECT_NEAR(Cents(Sounded(kMiddleC + 2), Sounded(kMiddleC + 2 + g3)), RatioCents(g3),
                kTolerance);
}

// A note held while the learner switches just intonation on or off moves to the new pitch.
TEST_F(JustIntonationTest, ANoteSoundingFollowsTheSwitch) {
    const std::uint8_t saNote = kMiddleC + 2, g3Note = saNote + 4;
    const double equalG3 = Sounded(g3Note);
    CShortMsg(0x90, g3Note, 100).SendTo(*m_device);
    Render(0.3);
    ASSERT_TRUE(m_driver->SetJustIntonation(2));
    Render(0.05);
    EXPECT_NEAR(Cents(equalG3, PrecisePitch(Render(1.0))), RatioCents(4) - 400, kTolerance);
    ASSERT_TRUE(m_driver->SetJustIntonation(std::nullopt));
    Render(0.05);
    EXPECT_NEAR(Cents(equalG3, PrecisePitch(Render(1.0))), 0.0, kTolerance);
}
