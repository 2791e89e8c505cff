// The end of a quiz stays visible: after "Test Complete" and the idle texts, a summary panel
// holds the score line, the questions missed at first, run out of and skipped (question and
// answer in the naming in use), the time taken and a link to the Statistics window, is read
// by a screen reader, and goes when the next quiz starts.
#include "WindowFixture.h"

#include "app/LinkLabel.h"
#include "stats/StatisticsDlg.h"
#include "tests/quiz/SessionProbe.h"

#include <QAccessible>
#include <QLabel>

namespace {

class SummaryInWindowTest : public WindowFixture {
protected:
    CLinkLabel& Link(const char* name) { return *Find<CLinkLabel>(name); }
    QLabel& Panel() { return *Find<QLabel>("quizSummary"); }
    void Play(const std::vector<std::uint8_t>& notes) {
        for (std::uint8_t note : notes)
            ClickKey(note);
        Piano().FinishPendingReleases();
    }
    void Submit(const std::vector<std::uint8_t>& notes, SessionState verdict) {
        Play(notes);
        Link("submitLink").Activate();
        ASSERT_TRUE(TickUntil(verdict));
    }
    // Past the verdict, to the next question's answer (or the end).
    void Next() {
        PressEnter();
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    }
};

} // namespace

TEST_F(SummaryInWindowTest, AFinishedQuizLeavesItsSummaryUntilTheNextStarts) {
    Put("QALevel", 2);
    Put("Mode", 1);
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    EXPECT_FALSE(Panel().isVisible());
    // Four questions: right at once, right at the second answer, run out, skipped.
    CSessionProbe(Session()).AskFrom({{60, 64}, {62, 65}, {65, 67}, {69, 71}});
    Submit({60, 64}, SessionState::RightAnswer);
    Next();
    Submit({62, 64}, SessionState::WrongAnswer);
    PressEnter();
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));
    Submit({62, 65}, SessionState::RightAnswer);
    Next();
    CSessionProbe(Session()).SetRetries(9);
    Submit({66, 67}, SessionState::WrongAnswer);
    PressEnter();
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
    Next();
    m_now += 125'000; // two minutes and five seconds since the start
    Play({69, 70});
    Link("nextQuestionLink").Activate();
    ASSERT_TRUE(TickUntil(SessionState::Idle));
    Window().Tick();
    Window().Tick();

    // "Test Complete" gave way to the idle texts, as always; the summary stays beside them.
    EXPECT_EQ(Find<QLabel>("statusLine")->text(), " - No active QA Session in progress - ");
    ASSERT_TRUE(Panel().isVisibleTo(&Window()));
    const QString text = Panel().text();
    for (const char* part :
         {"Score: 2/4", "Missed at first (1): 2: D[3] F[3], you played D[3] E[3]",
          "Run out (1): 3: F[3] G[3], you played F#[3] G[3]",
          "Skipped (1): 4: A[3] B[3], you played nothing", "Time taken: 2 min 05 s",
          "<a href=\"statistics\">Statistics</a>"})
        EXPECT_TRUE(text.contains(part)) << part << "\nin " << text.toStdString();
    EXPECT_FALSE(text.contains("1: C[3]")) << "a question right at once is not listed";

    // A screen reader finds it by name and reads it.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&Panel());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Quiz Summary");
    EXPECT_TRUE(face->text(QAccessible::Description).contains("Run out (1): 3: F[3] G[3]"));
    EXPECT_TRUE(face->text(QAccessible::Description).contains("Time taken: 2 min 05 s"));

    // Its link opens the Statistics window.
    emit Panel().linkActivated("statistics");
    EXPECT_NE(Window().findChild<CStatisticsDlg*>(), nullptr);

    // A new quiz takes its place.
    Window().findChild<QAction*>("actionStart")->trigger();
    ASSERT_TRUE(TickUntil(SessionState::Playing));
    EXPECT_FALSE(Panel().isVisibleTo(&Window()));
}

TEST_F(SummaryInWindowTest, AStoppedQuizLeavesNoSummary) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    Window().findChild<QAction*>("actionStop")->trigger();
    Window().Tick();
    EXPECT_FALSE(Panel().isVisibleTo(&Window()));
}
