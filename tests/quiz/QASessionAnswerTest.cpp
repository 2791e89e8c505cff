/*
 * Checks how a quiz session takes and judges answers, through SessionFixture. Tests drive it with
 * Tick for one step, OnEnter, Play or AnswerWith for piano input, and FinishPlayback for the end
 * of a playback. For tables of cases, m_probe sets the session's question, state and counts
 * directly instead of playing up to them. The tests cover retries running out, which playback ends
 * count, stopping, levels without questions, answers chosen from a list, replays, how answer notes
 * are collected per level, and the score entries.
 */
#include "SessionFixture.h"

#include "quiz/RagaTable.h"
#include "quiz/Score.h"

#include <string>
#include <vector>

using QASessionAnswer = SessionFixture;

// Each wrong answer is followed by Enter and a tick. Up to the ninth it returns to Playing and
// sounds the question again. The tenth ends the question as RightAnswer, paused, with a zero
// score.
TEST_F(QASessionAnswer, TenWrongAnswersRunOutOfRetries) {
    StartTest(0);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        AnswerWith({WrongNote()});
        ASSERT_EQ(State(), ToInt(SessionState::WrongAnswer)) << attempt;
        m_session.OnEnter();
        Tick();
        // The first tick after the retry shows Playing; the replay text appears only on the
        // second.
        if (attempt < 10) {
            EXPECT_EQ(State(), ToInt(SessionState::Playing)) << attempt;
            Tick();
            EXPECT_EQ(m_session.GetInstructions(), "Replaying Question: 1/36");
        }
    }
    EXPECT_EQ(m_session.GetStatus(), "Run out of Retries");
    EXPECT_EQ(m_session.GetInstructions(),
              "No more retries possible...<br/><p>Press <i>Enter</i> to go to next question..</p>");
    EXPECT_EQ(State(), ToInt(SessionState::RightAnswer));
    EXPECT_TRUE(m_session.IsPaused());
    EXPECT_EQ(m_session.Retries(), 10u);
    EXPECT_EQ(m_session.Score(), 0);
    // Ten retries leave the question an accuracy entry of 1/66.
    m_session.ComputeScore();
    EXPECT_DOUBLE_EQ(m_session.AccuracyEntries()[0], 1.0 / 66.0);

    m_session.OnEnter();
    TickUntilPaused();
    EXPECT_EQ(m_session.GetInstructions(), "Question: 2/36");
    // The finished question keeps its entries; the new one enters with 1 and 1.
    EXPECT_DOUBLE_EQ(m_session.AccuracyEntries()[0], 1.0 / 66.0);
    EXPECT_DOUBLE_EQ(m_session.AccuracyEntries()[1], 1.0);
    // Accuracy is the mean of the entries, here the finished 1/66 and the fresh 1.0.
    EXPECT_DOUBLE_EQ(m_session.Accuracy(), (1.0 / 66.0 + 1.0) / 2.0);
}

// A playback end moves the session on only from Playing. The end of the learner's own played-back
// answer leaves AnswerPending, still paused.
TEST_F(QASessionAnswer, APlaybackEndMovesOnOnlyWhileTheQuestionPlays) {
    StartTest(0);
    FinishPlayback();
    EXPECT_EQ(State(), ToInt(SessionState::Played));
    Tick();
    Play(Current().front());
    Tick();
    ASSERT_EQ(State(), ToInt(SessionState::AnswerPending));
    // The learner had the answer played back.
    FinishPlayback();
    EXPECT_EQ(State(), ToInt(SessionState::AnswerPending));
    EXPECT_TRUE(m_session.IsPaused());
}

// Only the end carrying the id from LatestRequest counts. Another request's id, the id just below
// it, and an end with no id all leave the session Playing and paused.
TEST_F(QASessionAnswer, OnlyTheEndOfTheQuestionsOwnPlaybackMovesItOn) {
    StartTest(0);
    const std::uint64_t question = m_link.LatestRequest();
    ASSERT_NE(question, 0u);
    const std::uint64_t other = m_link.RequestPlay({60}); // e.g. the learner's answer
    FinishPlayback(other);
    FinishPlayback(question - 1);
    {
        Tamsu::CEventHandlerArgs untold; // an end that names no playback
        m_link.m_evtPlayed.Raise(nullptr, &untold);
    }
    EXPECT_EQ(State(), ToInt(SessionState::Playing));
    EXPECT_TRUE(m_session.IsPaused());
    FinishPlayback(question);
    EXPECT_EQ(State(), ToInt(SessionState::Played));
}

// Stop goes straight to Idle, unpaused, and a late playback end is ignored. The next tick shows
// the idle status and pauses. The 36 questions are kept, a replay does nothing, and no completion
// is raised.
TEST_F(QASessionAnswer, StopInTheMiddleOfAPlaybackEndsInIdle) {
    StartTest(0);
    ASSERT_EQ(State(), ToInt(SessionState::Playing));
    m_session.Stop();
    EXPECT_EQ(State(), ToInt(SessionState::Idle));
    EXPECT_FALSE(m_session.IsPaused());
    FinishPlayback(); // a late end of the stopped playback changes nothing
    Tick();
    EXPECT_EQ(m_session.GetStatus(), " - No active QA Session in progress - ");
    EXPECT_TRUE(m_session.IsPaused());
    EXPECT_EQ(m_session.QuestionCount(), 36); // the questionnaire stays
    m_session.ReplayQuestion();               // no effect without a test
    EXPECT_EQ(State(), ToInt(SessionState::Idle));
    EXPECT_EQ(m_completion.m_nCount, 0);
}

TEST_F(QASessionAnswer, LevelsWithoutQuestionsEndOnTheThirdStep) {
    // 6 and -1 both build an empty questionnaire. The first two ticks prepare it and the third
    // completes the test: Idle, completion raised once, nothing sent to play.
    for (int level : {6, -1}) {
        const int before = m_completion.m_nCount;
        m_session.SetLevel(level);
        m_session.Start();
        Tick();
        Tick();
        EXPECT_EQ(m_session.QuestionCount(), 0) << level;
        Tick();
        EXPECT_EQ(m_session.GetStatus(), "Test Complete") << level;
        EXPECT_EQ(m_session.GetInstructions(), "No more questions") << level;
        EXPECT_EQ(State(), ToInt(SessionState::Idle)) << level;
        EXPECT_EQ(m_completion.m_nCount, before + 1) << level;
        EXPECT_FALSE(m_link.m_evtPlay.IsSet()) << level;
    }
}

// At the Scale / Raga levels the answer is a choice in the list: the chosen raga sounded from
// the question's tonic. Each choice counts as a press of a one-note question.
TEST_F(QASessionAnswer, ScaleAndRagaQuestionsAreAnsweredByChoosingACandidate) {
    for (int level : {4, 5}) {
        SCOPED_TRACE(level);
        // Sa 2 puts the tonic on D, so at level 4 the question starts on 62, that is 60 + 2.
        m_session.SetScaleOptions({2, false}); // Sa on D
        StartTest(level);
        ASSERT_EQ(m_session.QuestionCount(), 12);
        ASSERT_EQ(m_session.Candidates().size(), 12u);
        // The first candidate's value indexes CRagaTable::Candidates for the level, which the next
        // check uses to rebuild the sounded notes.
        const int asked = int(m_session.Candidates()[0]);
        if (level == 4) {
            EXPECT_EQ(Current().front(), 62); // ragas start on Sa in the middle octave
        }
        EXPECT_EQ(Current(),
                  CRagaTable::Sounding(CRagaTable::Candidates(level, false)[std::size_t(asked)],
                                       Current().front()));
        FinishPlayback();
        Tick();
        EXPECT_EQ(m_session.GetInstructions(),
                  "Use the above ComboBox to answer the question. When done, press Enter to "
                  "Submit");
        // Both picks differ from asked for any value of asked: asked 1 gives 2 and 0, and asked 5
        // gives 0 and 1. The last pick is submitted and judged wrong.
        m_session.ChooseCandidate((asked + 1) % 3);
        m_session.ChooseCandidate((asked + 2) % 3);
        m_session.OnEnter();
        Tick();
        EXPECT_EQ(State(), ToInt(SessionState::WrongAnswer));
        m_session.OnEnter(); // retry: the question sounds again
        TickUntilPaused();
        FinishPlayback();
        Tick();
        // The third choice is the right one. One answer from three choices sets the accuracy and
        // efficiency shown below.
        m_session.ChooseCandidate(asked);
        m_session.ComputeScore();
        m_session.OnEnter();
        Tick();
        EXPECT_EQ(State(), ToInt(SessionState::RightAnswer));
        // Three choices for one answer: (2/3 + 1) / 2.
        EXPECT_EQ(m_session.GetScoreLine(), "Score: 1/12  Accuracy: 83.33  Efficiency: 83.33");
        m_session.Stop();
    }
}

// Two replays bring the efficiency entry down to 0.840909. NextQuestion skips the question: it
// adds no score but keeps that entry.
TEST_F(QASessionAnswer, ReplaysMarkTheQuestionUntilTheNextOne) {
    StartTest(0);
    FinishPlayback();
    Tick();
    m_session.ReplayQuestion();
    m_session.ReplayQuestion();
    Tick();
    EXPECT_EQ(m_session.GetInstructions(), "Replaying Question: 1/36");
    EXPECT_EQ(m_session.Replays(), 2u);
    FinishPlayback();
    Tick();
    Play(Current().front());
    EXPECT_NEAR(m_session.EfficiencyEntries()[0], 0.840909, 1e-6);
    EXPECT_DOUBLE_EQ(m_session.AccuracyEntries()[0], 1.0);
    m_session.NextQuestion();
    TickUntilPaused();
    EXPECT_EQ(m_session.GetInstructions(), "Question: 2/36");
    EXPECT_EQ(m_session.Score(), 0); // skipped, not answered
    EXPECT_NEAR(m_session.EfficiencyEntries()[0], 0.840909, 1e-6);
}

// Levels 0 and 1 keep only the last press: 61 then 60 answers 60, and 72 for 60 is wrong because
// the octave counts. Level 2 keeps the last three presses in order, so {60, 64, 67} for {64, 60,
// 67} is wrong. Level 3 needs all three repeats. Levels 4 and 5 collect no piano notes, but each
// press is still counted.
TEST_F(QASessionAnswer, AnswerNotesPerLevel) {
    struct SCase {
        int level;
        quiz::Question question;
        std::vector<quiz::Note> played;
        quiz::Question answer;
        bool right;
    };
    const std::vector<SCase> cases = {
        {0, {60}, {61, 60}, {60}, true},
        {1, {60}, {72}, {72}, false},
        {2, {64, 60, 67}, {60, 64, 67}, {60, 64, 67}, false},
        {2, {64, 60, 67}, {50, 51, 64, 60, 67}, {64, 60, 67}, true},
        {3, {62, 62, 62}, {62, 62}, {62, 62}, false},
        {3, {62, 62, 62}, {62, 62, 62}, {62, 62, 62}, true},
        {4, {60}, {60}, {}, false},
        {5, {60}, {60, 61}, {}, false},
    };
    // Each case starts from one asked question, zero counts and AwaitingAnswer. The first note
    // moves the session to AnswerPending.
    for (const SCase& c : cases) {
        m_session.SetLevel(c.level);
        m_probe.AskOnly(c.question);
        m_probe.SetCounts(0, 0, 0);
        m_probe.SetState(SessionState::AwaitingAnswer);
        for (quiz::Note note : c.played)
            m_session.AddAnswerNote(note);
        EXPECT_EQ(m_session.Answer(), c.answer) << "level " << c.level;
        EXPECT_EQ(m_session.IsAnswerRight(), c.right) << "level " << c.level;
        EXPECT_EQ(m_session.KeyPresses(), c.played.size()) << "level " << c.level;
        EXPECT_EQ(State(), ToInt(SessionState::AnswerPending));
    }
}

TEST_F(QASessionAnswer, ScoreEntriesOfOneQuestion) {
    struct SCase {
        std::size_t notes;
        unsigned presses;
        unsigned replays;
        unsigned retries;
        double accuracy;
        double efficiency;
    };
    // Presses equal to twice the notes keep efficiency 1.0 ({1, 2} and {3, 6}); 4 presses for one
    // note give 0.75. Retries lower only accuracy: 3 give 0.545455 and 10 give 1/66.
    const std::vector<SCase> cases = {
        {1, 2, 0, 0, 1.0, 1.0},      {3, 6, 0, 0, 1.0, 1.0},       {1, 4, 0, 0, 1.0, 0.75},
        {1, 1, 2, 0, 1.0, 0.840909}, {1, 1, 0, 10, 1.0 / 66, 1.0}, {2, 8, 13, 0, 1.0, 0.25},
        {1, 0, 0, 3, 0.545455, 1.0},
    };
    for (const SCase& c : cases) {
        m_probe.AskOnly(quiz::Question(c.notes, 60));
        m_probe.SetState(SessionState::AnswerPending);
        m_probe.SetCounts(c.presses, c.replays, c.retries);
        m_session.ComputeScore();
        // Each case leaves exactly one entry, so Accuracy and Efficiency are that question's own
        // figures.
        ASSERT_EQ(m_session.AccuracyEntries().size(), 1u);
        EXPECT_NEAR(m_session.Accuracy(), c.accuracy, 1e-6) << c.presses << "/" << c.replays;
        EXPECT_NEAR(m_session.Efficiency(), c.efficiency, 1e-6) << c.presses << "/" << c.replays;
    }
}

TEST_F(QASessionAnswer, NoScoreOutsideAQuestion) {
    StartTest(0);
    m_session.ComputeScore();
    const std::vector<double> entries = m_session.AccuracyEntries();
    struct SCase {
        int state;
        int current;
    };
    // State 0 is outside any question, and indices -1, 36 and 40 fall outside the 36 questions.
    // None of them may add or change an entry, even with 5 retries set.
    for (const SCase c : {SCase{0, 0}, SCase{4, -1}, SCase{4, 36}, SCase{4, 40}}) {
        m_probe.SetState(c.state);
        m_probe.SetCurrentIndex(c.current);
        m_probe.SetRetries(5);
        m_session.ComputeScore();
        EXPECT_EQ(m_session.AccuracyEntries(), entries) << c.state << "/" << c.current;
    }
}

TEST_F(QASessionAnswer, CommandsOutsideATestNeverReachAMissingQuestion) {
    // Submit and retries before any test, with no question to compare or sound.
    m_session.Submit();
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::WrongAnswer));
    m_session.OnEnter();
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::Playing));
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::Idle));
    EXPECT_FALSE(m_link.m_evtPlay.IsSet());

    // A replay while the test is still starting.
    m_session.Start();
    m_session.ReplayQuestion();
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::Idle));
    m_session.SetLevel(2);
    m_probe.SetState(SessionState::AwaitingAnswer);
    m_session.AddAnswerNote(60);
    EXPECT_TRUE(m_session.Answer().empty());
}
