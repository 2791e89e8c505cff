// The quiz session asks its question through the player: the notes reach the MIDI output and
// the end of the playback, handed over to the session's thread, moves it on to Played.
#include "QuestionPlayerFixture.h"

#include "quiz/QASession.h"

TEST_F(QuestionPlayerTest, SessionQuestionIsSoundedAndItsEndMovesTheSessionOn) {
    CQASession session(m_link, 1234);
    // As the window does: the player thread only hands the end over; the session's own
    // thread (here the test's) raises the event.
    std::mutex mutex;
    std::condition_variable told;
    bool ended = false;
    m_player->SetPlayedNotifier([&] {
        std::lock_guard lock(mutex);
        ended = true;
        told.notify_all();
    });
    m_player->Start();

    session.Start();
    for (int i = 0; i < 10 && session.m_nState != ToInt(SessionState::Playing); ++i)
        session.Step();
    ASSERT_EQ(session.m_nState, ToInt(SessionState::Playing));
    session.Step(); // hands the question to the player
    ASSERT_FALSE(session.m_vecQuestions.empty());
    const auto question = session.m_vecQuestions[std::size_t(session.m_nCurrent)];

    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(told.wait_for(lock, 10s, [&] { return ended; }));
    }
    EXPECT_EQ(session.m_nState, ToInt(SessionState::Playing));
    Tamsu::CEventHandlerArgs args;
    m_link.m_evtPlayed.Raise(nullptr, &args);
    EXPECT_EQ(session.m_nState, ToInt(SessionState::Played));

    std::vector<std::uint32_t> expected;
    for (std::uint8_t note : question) {
        expected.push_back(On(note));
        expected.push_back(Off(note));
    }
    EXPECT_EQ(Packed(), expected);
}
