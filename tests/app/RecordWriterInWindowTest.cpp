// The learning record is written on a thread of its own: the quiz never waits for the file,
// and what reads the record after an answer (the Statistics window, the drill) sees it.
#include "WindowFixture.h"

#include "quiz/DrillScheduler.h"
#include "quiz/DrillStateCodec.h"
#include "record/AnswerHistory.h"
#include "stats/StatisticsDlg.h"

#include <QAction>
#include <QLabel>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace {

// Holds the record's writer at its first write until released. A window that waited for the
// writer would hang there: the hold gives up after a minute, so that shows as a failure.
class CWriterLatch {
public:
    std::function<void()> Hook() const {
        return [shared = m_shared] {
            ++shared->reached;
            shared->open.wait_for(std::chrono::minutes(1));
        };
    }
    void Release() {
        if (!m_released) {
            m_released = true;
            m_shared->release.set_value();
        }
    }
    int Reached() const { return m_shared->reached; }
    ~CWriterLatch() { Release(); }

private:
    struct SShared {
        std::promise<void> release;
        std::shared_future<void> open = release.get_future().share();
        std::atomic<int> reached{0};
    };
    std::shared_ptr<SShared> m_shared = std::make_shared<SShared>();
    bool m_released = false;
};

class RecordWriterInWindowTest : public WindowFixture {
protected:
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    // Right answers to the questions of a quiz just started, each followed by the next
    // question.
    void AnswerRight(int questions) {
        for (int i = 0; i < questions; ++i) {
            if (i > 0) {
                PressEnter();
                ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
            }
            ClickKey(CurrentNote());
            PressEnter();
            Window().Tick();
            Window().Tick();
            ASSERT_TRUE(InState(SessionState::RightAnswer));
        }
    }
    // What the file holds now, read from outside the window (no flush).
    Rows InFile() {
        return ::ReadRows(m_recordPath, "SELECT (SELECT count(*) FROM quizzes),"
                                        " (SELECT count(*) FROM attempts)");
    }
    CWriterLatch m_latch;
};

// While the writer is held the quiz goes on: answers judged, the verdicts shown, the file
// untouched. Once it is let go every answer is in the file, and the Statistics window, open
// all along, shows them.
TEST_F(RecordWriterInWindowTest, TheQuizGoesOnWhileTheFileIsBusy) {
    m_writeHold = m_latch.Hook();
    Open();
    Trigger("actionStatistics");
    auto* statistics = Window().findChild<CStatisticsDlg*>();
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(AskFirstQuestion());
    AnswerRight(3);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(m_latch.Reached(), 1);
    EXPECT_EQ(InFile(), (Rows{{"0", "0"}}));

    m_latch.Release();
    Window().FlushRecord();
    EXPECT_EQ(InFile(), (Rows{{"1", "3"}}));
    EXPECT_EQ(ReadRows(m_recordPath, "SELECT sum(right) FROM attempts"), (Rows{{"3"}}));
    const auto* questions = statistics->findChild<QLabel*>("questionsValue");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !statistics->IsReading() &&
                   statistics->CurrentPage() == CStatisticsDlg::Page::Figures &&
                   questions->text() == "3";
        },
        30000));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The drill asked for while the answers before it are still on their way to the file waits
// for them, and learns them from the record: what it keeps there is what the whole record
// teaches.
TEST_F(RecordWriterInWindowTest, TheDrillLearnsAnswersStillBeingWritten) {
    Put("QALevel", 0);
    m_writeHold = m_latch.Hook();
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    AnswerRight(3);
    if (HasFatalFailure())
        return;
    Trigger("actionStop");
    Trigger("actionDrill");
    // Its schedule cannot be read before the answers are in the file. (The wait only gives a
    // drill that does not wait the time to start.)
    EXPECT_FALSE(QTest::qWaitFor([this] { return !InState(SessionState::Idle); }, 1000));

    m_latch.Release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !InState(SessionState::Idle); }, 30000));
    Window().FlushRecord();
    quiz::CDrillScheduler whole(quiz::CDrillScheduler::ItemsForLevel(0), 1);
    const auto history = record::ReadAnswerHistory(m_recordPath, 1).answers;
    ASSERT_EQ(history.size(), 3u);
    for (const auto& recorded : history)
        whole.Record({quiz::DrillItem(recorded.asked.begin(), recorded.asked.end()),
                      quiz::DrillItem(recorded.answer.begin(), recorded.answer.end()),
                      recorded.right, recorded.attempt == 1, recorded.seconds});
    const Rows kept = ReadRows(m_recordPath, "SELECT level, last_attempt, hex(state)"
                                             " FROM drill_states");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][0], "0");
    EXPECT_EQ(kept[0][1], "3");
    EXPECT_EQ(kept[0][2].toStdString(),
              QByteArray::fromStdString(quiz::CDrillStateCodec::Encode(whole))
                  .toHex()
                  .toUpper()
                  .toStdString());
}

} // namespace
