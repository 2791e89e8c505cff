#include "QuestionPlayerFixture.h"

#include <vector>

namespace {

constexpr auto kCadenceLate = 5s;

// (status, data 1, data 2) of each message sent.
std::vector<std::vector<int>> Messages(const midi::CLoopbackMIDI& loop) {
    std::vector<std::vector<int>> out;
    for (const auto& s : loop.Sent())
        out.push_back(
            {int(s.packed & 0xFF), int(s.packed >> 8 & 0xFF), int(s.packed >> 16 & 0xFF)});
    return out;
}

} // namespace

class QuestionPlayerContextTest : public QuestionPlayerTest {
protected:
    QuestionPlayerContextTest() {
        CQuestionPlayer::STiming timing;
        timing.shortListPeriod = 40ms;
        timing.longListPeriod = 20ms;
        timing.cadenceStep = 30ms;
        timing.cadenceRest = 200ms;
        m_player->SetTiming(timing);
        m_player->Start();
    }
};

TEST_F(QuestionPlayerContextTest, TheCadenceSoundsBeforeTheQuestionAndApartFromIt) {
    m_link.SetContext(quiz::ContextEvery::Each, quiz::CPractice::CarnaticCadence(2, 14, 104));
    const auto t0 = Clock::now();
    m_link.RequestQuestion({65}, 0);
    ASSERT_TRUE(m_played.WaitFor(1));
    EXPECT_EQ(Messages(*m_loop),
              (std::vector<std::vector<int>>{{0xCE, 104, 0}, // the drone's instrument
                                             {0x9E, 62, 100},
                                             {0x8E, 62, 0}, // Sa
                                             {0x9E, 69, 100},
                                             {0x8E, 69, 0}, // Pa
                                             {0x9E, 74, 100},
                                             {0x8E, 74, 0}, // upper Sa
                                             {0x90, 65, 127},
                                             {0x80, 65, 0}})); // the question
    const auto sent = m_loop->Sent();
    // The question waits out the rest after the cadence's last note is due to end (the
    // schedule is absolute, so this holds however late any one wake-up was).
    EXPECT_GE(sent[6].time, t0 + 4 * 30ms);
    EXPECT_GE(sent[7].time, t0 + 4 * 30ms + 200ms);
    // Three steps after one step's lead-in, the rest, then the question's note.
    EXPECT_GE(m_played.Times().back(), t0 + 4 * 30ms + 200ms + 40ms);
    EXPECT_LT(m_played.Times().back(), t0 + kCadenceLate);
}

TEST_F(QuestionPlayerContextTest, ReplaysAndQuestionsNotDueSoundTheQuestionAlone) {
    m_link.SetContext(quiz::ContextEvery::Two, quiz::CPractice::WesternCadence(0));
    struct SCase {
        int question; // -1: a replay
        bool cadence;
    };
    std::size_t played = 0;
    for (const SCase& c : {SCase{0, true}, SCase{-1, false}, SCase{1, false}, SCase{-1, false},
                           SCase{2, true}, SCase{3, false}, SCase{4, true}}) {
        m_loop->ClearSent();
        if (c.question < 0)
            m_link.RequestPlay({60, 64});
        else
            m_link.RequestQuestion({60, 64}, c.question);
        ASSERT_TRUE(m_played.WaitFor(++played));
        const auto sent = Messages(*m_loop);
        const std::size_t question = 4;
        ASSERT_EQ(sent.size(), question + (c.cadence ? 4 * 4 * 2 : 0)) << c.question;
        if (c.cadence) {
            // Four chords on the question's channel, each wholly on before it goes off.
            EXPECT_EQ(sent[0], (std::vector<int>{0x90, 48, 100}));
            EXPECT_EQ(sent[3], (std::vector<int>{0x90, 72, 100}));
            EXPECT_EQ(sent[4], (std::vector<int>{0x80, 48, 0}));
            EXPECT_EQ(sent[8], (std::vector<int>{0x90, 53, 100}));
        }
        const std::size_t q = sent.size() - question;
        EXPECT_EQ(sent[q], (std::vector<int>{0x90, 60, 127})) << c.question;
        EXPECT_EQ(sent[q + 3], (std::vector<int>{0x80, 64, 0})) << c.question;
    }
    // Off: nothing before any question.
    m_link.SetContext(quiz::ContextEvery::Off, quiz::CPractice::WesternCadence(0));
    m_loop->ClearSent();
    m_link.RequestQuestion({60}, 0);
    ASSERT_TRUE(m_played.WaitFor(++played));
    EXPECT_EQ(m_loop->Sent().size(), 2u);
}

TEST_F(QuestionPlayerContextTest, TheTempoSetsTheGapBetweenAQuestionsNotes) {
    struct SCase {
        quiz::Tempo tempo;
        std::chrono::milliseconds gap;
    };
    std::size_t played = 0;
    for (const SCase& c : {SCase{quiz::Tempo::Slowest, 80ms}, SCase{quiz::Tempo::Usual, 40ms},
                           SCase{quiz::Tempo::Slower, 60ms}}) {
        m_link.SetTempo(c.tempo);
        m_loop->ClearSent();
        const auto t0 = Clock::now();
        m_link.RequestPlay({60, 62});
        ASSERT_TRUE(m_played.WaitFor(++played));
        const auto sent = m_loop->Sent();
        ASSERT_EQ(sent.size(), 4u);
        // A deadline never fires early: note k starts k + 1 gaps after the request.
        EXPECT_GE(sent[0].time, t0 + c.gap);
        EXPECT_GE(sent[2].time, t0 + 2 * c.gap) << int(c.tempo);
        EXPECT_GE(m_played.Times().back(), t0 + 3 * c.gap);
    }
}

TEST_F(QuestionPlayerContextTest, AStopDuringTheCadenceSilencesItsChord) {
    m_link.SetContext(quiz::ContextEvery::Each, quiz::CPractice::WesternCadence(0));
    m_link.RequestQuestion({60}, 0);
    ASSERT_TRUE(m_loop->WaitForSent(4, kCadenceLate)); // the first chord is on
    m_link.m_evtStop.Set();
    ASSERT_TRUE(m_loop->WaitForSent(8, kCadenceLate));
    const auto sent = Messages(*m_loop);
    // Every note turned on is turned off again, and the question never starts.
    int on = 0, off = 0;
    for (const auto& m : sent) {
        on += m[0] == 0x90;
        off += m[0] == 0x80;
        EXPECT_NE(m, (std::vector<int>{0x90, 60, 127}));
    }
    EXPECT_EQ(on, off);
}
