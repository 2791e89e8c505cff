// The quiz session asks its question through the player: the notes reach the MIDI output and
// the end of the playback, handed over to the session's thread, moves it on to Played.
#include "QuestionPlayerFixture.h"

#include "quiz/QASession.h"

#include <optional>
#include <utility>

namespace {

// The window's side: the player thread only hands the end over; the session's own thread
// (here the test's) raises the event with the playback's number.
class QuestionPlayerSessionTest : public QuestionPlayerTest {
protected:
    QuestionPlayerSessionTest() {
        m_player->SetPlayedNotifier([this](std::uint64_t playback) {
            std::lock_guard lock(m_mutex);
            m_ended = playback;
            m_told.notify_all();
        });
    }
    // Steps the session until it hands its question to the player.
    void AskFirstQuestion() {
        m_session.Start();
        for (int i = 0; i < 10 && m_session.State() != SessionState::Playing; ++i)
            m_session.Step();
        ASSERT_EQ(ToInt(m_session.State()), ToInt(SessionState::Playing));
        m_session.Step(); // hands the question to the player
        ASSERT_FALSE(m_session.Questions().empty());
    }
    // Waits for the player to tell the end of a playback, then raises it as the window does.
    ::testing::AssertionResult HandOverTheEnd() {
        std::optional<std::uint64_t> ended;
        {
            std::unique_lock lock(m_mutex);
            if (!m_told.wait_for(lock, 10s, [&] { return m_ended.has_value(); }))
                return ::testing::AssertionFailure() << "no playback ended";
            ended = std::exchange(m_ended, std::nullopt);
        }
        CPlayedArgs args(*ended);
        m_link.m_evtPlayed.Raise(nullptr, &args);
        return ::testing::AssertionSuccess();
    }
    std::vector<std::uint32_t> Sounded(const quiz::Question& question) const {
        std::vector<std::uint32_t> expected;
        for (std::uint8_t note : question) {
            expected.push_back(On(note));
            expected.push_back(Off(note));
        }
        return expected;
    }
    const quiz::Question& Current() const {
        return m_session.Questions().at(std::size_t(m_session.CurrentIndex()));
    }

    CQASession m_session{m_link, 1234};
    std::mutex m_mutex;
    std::condition_variable m_told;
    std::optional<std::uint64_t> m_ended;
};

} // namespace

TEST_F(QuestionPlayerSessionTest, SessionQuestionIsSoundedAndItsEndMovesTheSessionOn) {
    m_player->Start();
    AskFirstQuestion();
    {
        std::unique_lock lock(m_mutex);
        ASSERT_TRUE(m_told.wait_for(lock, 10s, [&] { return m_ended.has_value(); }));
    }
    EXPECT_EQ(ToInt(m_session.State()), ToInt(SessionState::Playing))
        << "handed over, not yet raised";
    ASSERT_TRUE(HandOverTheEnd());
    EXPECT_EQ(ToInt(m_session.State()), ToInt(SessionState::Played));
    EXPECT_EQ(Packed(), Sounded(Current()));
}

TEST_F(QuestionPlayerSessionTest, AStopPendingFromAnEarlierPlaybackDoesNotCancelTheNextOne) {
    // Both signals are made before the player thread exists, so it finds them together on
    // its first wake, as after two quick Replay Question clicks: the stop of the first click,
    // then the question's new play request.
    AskFirstQuestion();
    ASSERT_TRUE(m_link.m_evtPlay.IsSet());
    m_link.m_evtStop.Set(); // the second click stops the playback under way...
    m_session.ReplayQuestion();
    m_session.Step(); // ...and the session asks for the question again
    m_player->Start();

    ASSERT_TRUE(HandOverTheEnd()) << "the quiz would stay in Playing the Notes";
    EXPECT_EQ(ToInt(m_session.State()), ToInt(SessionState::Played));
    EXPECT_EQ(Packed(), Sounded(Current()));
}
