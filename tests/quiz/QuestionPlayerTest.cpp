/*
 * Drives CQuestionPlayer through the fixture's loopback output, checking when each note of a list
 * sounds and when the end is told. It also checks how a stop or quit silences a sounding note,
 * that a playback with no open output runs silently to its end, and how refused sends are
 * reported. Two further checks cover an installed notifier replacing the event and a request
 * during a playback starting the new list. Timing checks are lower bounds from the steady clock,
 * with kLate as the only upper bound.
 */
#include "QuestionPlayerFixture.h"

#include <string>

// Long enough for any playback that should not happen to have shown itself.
constexpr auto kQuietSpell = 1500ms;
// Generous: only a hung player takes this long.
constexpr auto kLate = 5s;

TEST_F(QuestionPlayerTest, ListsSoundOnePeriodPerNoteAfterAPeriodOfSilence) {
    struct SCase {
        std::vector<std::uint8_t> notes;
        std::chrono::milliseconds period;
    };
    // Lists of up to two notes use a 500 ms period and four notes use 250 ms. An empty list still
    // waits one period before its end is told.
    const SCase cases[] = {
        {{60}, 500ms}, {{60, 64}, 500ms}, {{60, 64, 67, 72}, 250ms}, {{}, 500ms}};
    m_player->Start();
    std::size_t played = 0;
    for (const SCase& c : cases) {
        m_loop->ClearSent();
        const auto t0 = Request(c.notes);
        ASSERT_TRUE(m_played.WaitFor(++played));
        const auto sent = m_loop->Sent();
        ASSERT_EQ(sent.size(), 2 * c.notes.size());
        for (std::size_t k = 0; k < c.notes.size(); ++k) {
            EXPECT_EQ(sent[2 * k].packed, On(c.notes[k]));
            EXPECT_EQ(sent[2 * k + 1].packed, Off(c.notes[k]));
            // Note k goes on after k + 1 periods and off after k + 2. For {60, 64} at 500 ms, 60
            // sounds from 500 to 1000 ms, 64 from 1000 to 1500 ms, and the end comes at 1500 ms or
            // later.
            EXPECT_GE(sent[2 * k].time, t0 + long(k + 1) * c.period) << "note " << k;
            EXPECT_GE(sent[2 * k + 1].time, t0 + long(k + 2) * c.period) << "note " << k;
        }
        // n + 1 periods, the end told right after the last note off, on the player's thread.
        const auto end = m_played.Times().back();
        const auto length = long(c.notes.size() + 1) * c.period;
        EXPECT_GE(end, t0 + length);
        EXPECT_LT(end, t0 + length + kLate);
        if (!sent.empty()) {
            EXPECT_GE(end, sent.back().time);
        }
        // The end is told from the player's own thread, not the requesting one.
        EXPECT_NE(m_played.Thread(), std::this_thread::get_id());
        EXPECT_FALSE(m_player->IsPlaying());
    }
}

TEST_F(QuestionPlayerTest, StopSilencesTheSoundingNoteAndPausesBeforeTheNextRequest) {
    m_player->Start();
    Request({60, 64, 67, 72});
    // Stopping only once the first note is on makes the stop land while a note sounds.
    ASSERT_TRUE(m_loop->WaitForSent(1, kLate));
    m_link.m_evtStop.Set();
    ASSERT_TRUE(m_loop->WaitForSent(2, kLate));
    EXPECT_EQ(Packed(), (std::vector<std::uint32_t>{On(60), Off(60)}));
    const auto stopped = m_loop->Sent().back().time;

    // A request made during the pause is taken after it.
    Request({62});
    ASSERT_TRUE(m_played.WaitFor(1));
    EXPECT_EQ(Packed(), (std::vector<std::uint32_t>{On(60), Off(60), On(62), Off(62)}));
    // The next note comes at least two 500 ms spans after the stop: the pause, then the new list's
    // opening period.
    EXPECT_GE(m_loop->Sent()[2].time, stopped + 500ms + 500ms);
    // A stopped playback tells no end, so the single end belongs to the request for {62}.
    EXPECT_EQ(m_played.Times().size(), 1u); // the stopped playback told nothing
}

TEST_F(QuestionPlayerTest, StopBeforeTheFirstNoteSendsNothing) {
    m_player->Start();
    Request({60, 64, 67});
    // Waiting for IsPlaying makes the stop fall in the list's opening silence rather than before
    // the request is taken.
    WaitUntilPlaying();
    m_link.m_evtStop.Set();
    std::this_thread::sleep_for(kQuietSpell);
    EXPECT_TRUE(m_loop->Sent().empty());
    EXPECT_TRUE(m_played.Times().empty());
    EXPECT_FALSE(m_player->IsPlaying());
}

TEST_F(QuestionPlayerTest, StopWhileIdleSendsNothing) {
    m_player->Start();
    m_link.m_evtStop.Set();
    std::this_thread::sleep_for(kQuietSpell);
    EXPECT_TRUE(m_loop->Sent().empty());
    EXPECT_TRUE(m_played.Times().empty());
}

TEST_F(QuestionPlayerTest, QuitSilencesTheSoundingNoteAndEnds) {
    m_player->Start();
    Request({60, 64, 67, 72});
    ASSERT_TRUE(m_loop->WaitForSent(1, kLate));
    m_player->Quit(); // returns once the thread has ended
    EXPECT_EQ(Packed(), (std::vector<std::uint32_t>{On(60), Off(60)}));
    EXPECT_TRUE(m_played.Times().empty());
    // A second Quit after the thread has ended must return without harm.
    m_player->Quit(); // a second quit is harmless
}

TEST_F(QuestionPlayerTest, WithNoOutputOpenAPlaybackRunsSilentlyToItsEnd) {
    m_output->Close();
    m_player->Start();
    const auto t0 = Request({60});
    ASSERT_TRUE(m_played.WaitFor(1));
    // A one-note list still takes two 500 ms periods with nothing sent.
    EXPECT_GE(m_played.Times()[0], t0 + 1000ms);
    EXPECT_TRUE(m_loop->Sent().empty());
}

TEST_F(QuestionPlayerTest, RefusedSendsAreReportedOnceAndThePlaybackGoesOn) {
    std::mutex mutex;
    std::vector<std::string> reports;
    m_player->SetSendErrorNotifier([&](const std::string& text) {
        std::lock_guard lock(mutex);
        reports.push_back(text);
    });
    m_player->Start();
    m_loop->SetSendError("The device was unplugged.");
    Request({60, 64, 67});
    ASSERT_TRUE(m_played.WaitFor(1));
    {
        std::lock_guard lock(mutex);
        // Six messages were refused, yet only one report is made.
        EXPECT_EQ(reports, (std::vector<std::string>{"The device was unplugged."}));
    }
    // A message that goes through again re-arms the report.
    m_loop->SetSendError("");
    Request({60});
    ASSERT_TRUE(m_played.WaitFor(2));
    m_loop->SetSendError("Gone again.");
    Request({60});
    ASSERT_TRUE(m_played.WaitFor(3));
    std::lock_guard lock(mutex);
    EXPECT_EQ(reports, (std::vector<std::string>{"The device was unplugged.", "Gone again."}));
}

TEST_F(QuestionPlayerTest, AnInstalledNotifierReplacesTheEvent) {
    std::mutex mutex;
    std::condition_variable told;
    int calls = 0;
    m_player->SetPlayedNotifier([&](std::uint64_t) {
        std::lock_guard lock(mutex);
        ++calls;
        told.notify_all();
    });
    m_player->Start();
    Request({60});
    std::unique_lock lock(mutex);
    ASSERT_TRUE(told.wait_for(lock, 10s, [&] { return calls == 1; }));
    // With a notifier installed, the recorder subscribed to the event hears nothing.
    EXPECT_TRUE(m_played.Times().empty());
}

TEST_F(QuestionPlayerTest, ARequestDuringAPlaybackStartsTheNewListAfresh) {
    m_player->Start();
    Request({60, 64, 67});
    ASSERT_TRUE(m_loop->WaitForSent(1, kLate));
    const auto t1 = Request({72});
    ASSERT_TRUE(m_played.WaitFor(1));
    EXPECT_EQ(Packed(), (std::vector<std::uint32_t>{On(60), Off(60), On(72), Off(72)}));
    // The new list's opening period is counted from the second request, not from the first.
    EXPECT_GE(m_loop->Sent()[2].time, t1 + 500ms);
    std::this_thread::sleep_for(kQuietSpell);
    // After a quiet spell there is still a single end, since the interrupted list tells none.
    EXPECT_EQ(m_played.Times().size(), 1u);
    // The one end is told as the end of the second request.
    EXPECT_EQ(m_played.Playbacks(), (std::vector<std::uint64_t>{2}));
}
