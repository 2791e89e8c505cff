/*
 * Walks a quiz session's state machine one Tick at a time and checks the status and instruction
 * texts shown in each state. It follows one level 0 question from idle to the next question, then
 * a whole test of 36 right answers to completion. It checks which states Enter acts on and that
 * states outside the machine step to nothing. It also checks how the wait-before-retry and
 * wait-before-new-question settings hold or release a verdict, including when they change while
 * the session is waiting.
 */
#include "SessionFixture.h"

#include "quiz/FeedbackTexts.h"
#include "quiz/QuestionGenerator.h"
#include "quiz/Score.h"

#include <string>
#include <vector>

namespace {

const std::string kIdleInstructions = "Use the Piano below to practice the notes or the <i>Test | "
                                      "Start</i> menu option to start a QA Session";
const std::string kAnswerText =
    "Use the Piano below to answer the question. When done, press Enter to Submit";
const std::string kAlterText =
    "Use the Piano below to alter the Answer. When satisfied, press Enter to Submit";

} // namespace

using QASessionFlow = SessionFixture;

TEST_F(QASessionFlow, FirstQuestionOfALevel0TestWithItsTexts) {
    Tick();
    EXPECT_EQ(m_session.GetStatus(), " - No active QA Session in progress - ");
    EXPECT_EQ(m_session.GetInstructions(), kIdleInstructions);
    EXPECT_TRUE(m_session.IsPaused());

    // Start unpauses at once. It takes four ticks to reach the playing question: status,
    // questionnaire, question, then the play request.
    m_session.Start();
    EXPECT_FALSE(m_session.IsPaused());
    Tick();
    EXPECT_EQ(m_session.GetStatus(), "Preparing Questionnaire ... ");
    EXPECT_EQ(m_session.GetInstructions(), " ");
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::PreparingQuestion));
    EXPECT_EQ(m_session.QuestionCount(), 36);
    Tick();
    EXPECT_EQ(m_session.GetStatus(), "Preparing the Question ...");
    EXPECT_EQ(m_session.GetInstructions(), "");
    EXPECT_FALSE(m_link.m_evtPlay.IsSet());
    Tick();
    EXPECT_EQ(m_session.GetStatus(), "Playing the Notes ... Listen carefully !!");
    EXPECT_EQ(m_session.GetInstructions(), "Question: 1/36");
    EXPECT_EQ(m_link.m_vecPlayNotes, m_session.Questions()[0]);
    // TryConsume also clears the play request, so later checks of m_evtPlay see only new requests.
    EXPECT_TRUE(m_link.m_evtPlay.TryConsume());
    EXPECT_TRUE(m_session.IsPaused());
    EXPECT_EQ(m_session.GetScoreLine(), "Score: 0/36  Accuracy: 100.00  Efficiency: 100.00");

    // The end of the question's playback releases the pause and moves the session to Played.
    FinishPlayback();
    EXPECT_EQ(State(), ToInt(SessionState::Played));
    EXPECT_FALSE(m_session.IsPaused());
    // The awaiting status blinks, starting blank.
    for (const char* status : {"", "Awaiting Answer...", "", "Awaiting Answer..."}) {
        Tick();
        EXPECT_EQ(State(), ToInt(SessionState::AwaitingAnswer));
        EXPECT_EQ(m_session.GetStatus(), status);
        EXPECT_EQ(m_session.GetInstructions(), kAnswerText);
    }

    // A single press answers the one-note question and moves straight to AnswerPending. The tick
    // after it pauses on the submit texts.
    Play(Current().front());
    EXPECT_EQ(State(), ToInt(SessionState::AnswerPending));
    Tick();
    EXPECT_EQ(m_session.GetStatus(), "  Submit the Answer..");
    EXPECT_EQ(m_session.GetInstructions(), kAlterText);
    EXPECT_TRUE(m_session.IsPaused());

    // Enter, then one tick, verifies the answer: RightAnswer, with the score at 1.
    m_session.OnEnter();
    Tick();
    EXPECT_EQ(m_session.GetStatus(), "Verifying the Answer...");
    EXPECT_EQ(State(), ToInt(SessionState::RightAnswer));
    EXPECT_EQ(m_session.Score(), 1);
    // The verdict draw follows the 35 draws of the level 0 shuffle.
    CRandomSource replay(kSeed);
    // Rebuilding level 0 from kSeed uses up the same draws the session's questionnaire did. The
    // next draw should therefore match the message index the session picked.
    CQuestionGenerator(replay).Build(0);
    EXPECT_EQ(m_session.Message(), quiz::MessageIndex(replay.Next()));

    Tick();
    EXPECT_EQ(m_session.GetStatus(), "Right Answer...");
    EXPECT_EQ(m_session.GetInstructions(),
              CFeedbackTexts::RightAnswer(m_session.Message()) +
                  "<br/><p>Press <i>Enter</i> when ready to goto next question..</p>");
    EXPECT_TRUE(m_session.IsPaused());

    // Enter leaves the verdict. One tick prepares the next question and the following one plays
    // it.
    m_session.OnEnter();
    Tick();
    EXPECT_EQ(m_session.GetStatus(), "Preparing Next Question ...");
    Tick();
    EXPECT_EQ(m_session.GetInstructions(), "Question: 2/36");
}

// For the first 35 questions, Enter and a tick lead on to the next question. After the 36th, the
// same tick ends the test instead: Complete, Idle, unpaused, with the completion raised once by
// the session.
TEST_F(QASessionFlow, AllThirtySixRightEndsTheTestWithAFullScore) {
    StartTest(0);
    for (int i = 0; i < 36; ++i) {
        AnswerWith(Current());
        ASSERT_EQ(State(), ToInt(SessionState::RightAnswer));
        m_session.OnEnter();
        Tick();
        if (i < 35)
            TickUntilPaused();
    }
    EXPECT_EQ(m_session.GetStatus(), "Test Complete");
    EXPECT_EQ(m_session.GetInstructions(), "No more questions");
    EXPECT_EQ(State(), ToInt(SessionState::Idle));
    EXPECT_FALSE(m_session.IsPaused());
    EXPECT_EQ(m_completion.m_nCount, 1);
    EXPECT_EQ(m_completion.m_pSender, static_cast<const Tamsu::CEventSource*>(&m_session));
    EXPECT_EQ(m_session.GetScoreLine(), "Score: 36/36  Accuracy: 100.00  Efficiency: 100.00");
    EXPECT_EQ(m_session.AccuracyEntries().size(), 36u);

    // The next tick shows the idle texts; the figures stay until the next test.
    Tick();
    EXPECT_EQ(m_session.GetInstructions(), kIdleInstructions);
    EXPECT_TRUE(m_session.IsPaused());
    // Scoring after the end still finds 36, because the figures stay until a new test starts.
    m_session.ComputeScore();
    EXPECT_EQ(m_session.Score(), 36);
}

TEST_F(QASessionFlow, EnterActsOnlyWhereAVerdictOrAnAnswerWaits) {
    struct SCase {
        int from;
        int to;
    };
    // Enter acts only on states 7, 9 and 11, moving them to 8, 10 and 3. Only those leave the
    // pause. Every other value, including 12 and -1, keeps both its state and its pause.
    const std::vector<SCase> cases = {
        {0, 0}, {1, 1}, {2, 2},  {3, 3},   {4, 4},  {5, 5},   {6, 6},
        {7, 8}, {8, 8}, {9, 10}, {10, 10}, {11, 3}, {12, 12}, {-1, -1},
    };
    for (const SCase& c : cases) {
        m_probe.SetState(c.from);
        m_probe.SetPaused(true);
        m_session.OnEnter();
        EXPECT_EQ(State(), c.to) << "from " << c.from;
        EXPECT_EQ(m_session.IsPaused(), c.from == c.to) << "from " << c.from;
    }
}

TEST_F(QASessionFlow, AStateOutsideTheMachineStepsToNothing) {
    // 12, -1 and 100 name no state, so Step changes neither the state nor the status text.
    for (int state : {12, -1, 100}) {
        m_probe.SetState(state);
        m_probe.SetStatus("kept");
        m_session.Step();
        EXPECT_EQ(State(), state);
        EXPECT_EQ(m_session.GetStatus(), "kept");
    }
}

TEST_F(QASessionFlow, WithoutWaitingAVerdictStaysThreeSteps) {
    struct SCase {
        bool right;
        SessionState verdict;
        SessionState after;
    };
    // With both waits off, the verdict set by AnswerWith holds for one more tick and moves on at
    // the second, without pausing.
    for (const SCase c : {SCase{true, SessionState::RightAnswer, SessionState::PreparingQuestion},
                          SCase{false, SessionState::WrongAnswer, SessionState::RetryCheck}}) {
        m_session.SetWaitBeforeRetry(false);
        m_session.SetWaitBeforeNewQuestion(false);
        StartTest(0);
        AnswerWith(c.right ? Current() : quiz::Question{WrongNote()});
        EXPECT_EQ(State(), ToInt(c.verdict)) << c.right;
        EXPECT_FALSE(m_session.IsPaused());
        Tick();
        EXPECT_EQ(State(), ToInt(c.verdict)) << c.right;
        Tick();
        EXPECT_EQ(State(), ToInt(c.after)) << c.right;
        EXPECT_FALSE(m_session.IsPaused());
        EXPECT_EQ(m_session.GetStatus(), c.right ? "Right Answer..." : "Wrong Answer...");

        // Then the next question, or the same one sounded again.
        Tick();
        // A wrong answer passes through the retry check, which takes one tick more before the
        // replay.
        if (!c.right) {
            EXPECT_EQ(m_session.GetStatus(), "Verifiying Retry options...");
            EXPECT_EQ(m_session.GetInstructions(), " ");
            Tick();
        }
        Tick();
        EXPECT_EQ(State(), ToInt(SessionState::Playing));
        EXPECT_EQ(m_session.GetInstructions(),
                  c.right ? "Question: 2/36" : "Replaying Question: 1/36");
        m_session.Stop();
    }
}

TEST_F(QASessionFlow, TurningAWaitOffWhileItWaitsMovesOnAtOnce) {
    StartTest(0);
    AnswerWith({WrongNote()});
    EXPECT_EQ(State(), ToInt(SessionState::WrongAnswer));
    EXPECT_EQ(m_session.GetInstructions(),
              CFeedbackTexts::WrongAnswer(m_session.Message()) +
                  "<br/><p>Press <i>Enter</i> to Retry a new answer..</p>");
    EXPECT_TRUE(m_session.IsPaused());
    // Each wait governs only its own verdict: the new-question wait does not release a
    // WrongAnswer.
    m_session.SetWaitBeforeNewQuestion(false); // the other wait: no effect here
    EXPECT_EQ(State(), ToInt(SessionState::WrongAnswer));
    m_session.SetWaitBeforeRetry(true);
    EXPECT_TRUE(m_session.IsPaused());
    // Turning the retry wait off while waiting releases the pause at once and moves the session to
    // RetryCheck.
    m_session.SetWaitBeforeRetry(false);
    EXPECT_EQ(State(), ToInt(SessionState::RetryCheck));
    EXPECT_FALSE(m_session.IsPaused());

    // Turned back on here so that the right answer further down waits for Enter.
    m_session.SetWaitBeforeNewQuestion(true);
    TickUntilPaused();
    EXPECT_EQ(m_session.GetInstructions(), "Replaying Question: 1/36");
    // A retry keeps the previous answer: after the replay it waits for a submit at once.
    FinishPlayback();
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::AnswerPending));
    EXPECT_TRUE(m_session.IsPaused());
    EXPECT_EQ(m_session.GetStatus(), "  Submit the Answer..");
    EXPECT_EQ(m_session.Answer(), quiz::Question{WrongNote()});

    // The right press replaces the kept wrong note, since a one-note question keeps only the last
    // press.
    Play(Current().front());
    m_session.OnEnter();
    // One tick verifies and the next shows the verdict, which now waits.
    Tick();
    Tick();
    EXPECT_EQ(State(), ToInt(SessionState::RightAnswer));
    EXPECT_TRUE(m_session.IsPaused());
    m_session.SetWaitBeforeRetry(false); // the other wait: no effect here
    EXPECT_EQ(State(), ToInt(SessionState::RightAnswer));
    m_session.SetWaitBeforeNewQuestion(false);
    EXPECT_EQ(State(), ToInt(SessionState::PreparingQuestion));
    EXPECT_FALSE(m_session.IsPaused());
}
