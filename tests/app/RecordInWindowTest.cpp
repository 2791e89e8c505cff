// The learning record of quizzes run in the window: the rows a quiz writes as it goes, and a
// record that cannot be kept, told once while the quiz goes on.
#include "WindowFixture.h"

#include "app/LinkLabel.h"
#include "stats/StatisticsDlg.h"
#include "tests/record/OldRecord.h"
#include "tests/record/RecordReader.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QLabel>

#include <functional>

namespace {

class RecordInWindowTest : public WindowFixture {
protected:
    Rows Read(const QString& sql) { return ReadRows(m_recordPath, sql); }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    // The learner's answer, submitted with Enter and judged, the verdict shown.
    void Answer(std::uint8_t note) {
        ClickKey(note);
        PressEnter();
        Window().Tick();
        Window().Tick();
    }
};

TEST_F(RecordInWindowTest, AQuizWritesItsQuestionsAndAnswersAsTheyHappen) {
    Open();
    const qint64 start = m_now;
    Session().Random().Seed(11);
    ASSERT_TRUE(AskFirstQuestion());
    const std::uint8_t first = CurrentNote();
    // The quiz and its first question are in the file before any answer.
    EXPECT_EQ(Read("SELECT count(*) FROM quizzes WHERE ended_at IS NULL"), (Rows{{"1"}}));
    EXPECT_EQ(Read("SELECT number, notes FROM questions"), (Rows{{"1", QString::number(first)}}));

    // A wrong answer 3 s after the playback ended; Enter retries, which replays the question.
    m_now += 3000;
    const std::uint8_t wrong = first == 60 ? 61 : 60;
    Answer(wrong);
    ASSERT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"1"}}));
    ASSERT_TRUE(InState(SessionState::WrongAnswer));
    PressEnter();
    m_now += 1000;
    // The wrong answer stays until the learner plays another.
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));
    // A replay asked for, then the right answer 2.5 s after the replay ended.
    Find<CLinkLabel>("replayQuestionLink")->activated();
    m_now += 1000;
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));
    m_now += 2500;
    Answer(first);
    PressEnter();
    ASSERT_TRUE(PlayQuestion());
    const std::uint8_t second = CurrentNote();
    m_now += 60000;
    Trigger("actionStop");

    const QString score = Find<QLabel>("scoreLine")->text();
    EXPECT_EQ(Read("SELECT started_at, utc_offset, ended_at, level, mode, instrument,"
                   " output_device, questions, score_line, score FROM quizzes"),
              (Rows{{QString::number(start),
                     QString::number(QDateTime::fromMSecsSinceEpoch(start).offsetFromUtc()),
                     QString::number(m_now), "0", QString::number(Window().Mode()), "0",
                     "Loopback Out A", "36", score, "1"}}));
    EXPECT_EQ(Read("SELECT number, notes FROM questions ORDER BY number"),
              (Rows{{"1", QString::number(first)}, {"2", QString::number(second)}}));
    EXPECT_EQ(Read("SELECT question_id, attempt, answered_at - " + QString::number(start) +
                   ", answer, right, replays, retries, seconds FROM attempts ORDER BY id"),
              (Rows{{"1", "1", "3000", QString::number(wrong), "0", "0", "0", "3"},
                    {"1", "2", "7500", QString::number(first), "1", "1", "1", "2.5"}}));
    EXPECT_EQ(Read("SELECT asked, played FROM attempt_notes ORDER BY attempt_id"),
              (Rows{{QString::number(first), QString::number(wrong)},
                    {QString::number(first), QString::number(first)}}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// A record that cannot serve as it is: told once at start-up with its path, and the quiz goes
// on, recorded in a new file when the old one was damaged and set aside.
TEST_F(RecordInWindowTest, ABadRecordIsToldOnceAndTheQuizGoesOn) {
    struct SCase {
        const char* name;
        std::function<bool(const QString& path)> prepare;
        const char* told;
        bool recorded;
    };
    const SCase cases[] = {
        {"written by a newer Harmovo",
         [](const QString& path) {
             // A newer Harmovo marks its files as ours, as this one does.
             return ExecOn(path, {"CREATE TABLE later(x)", "PRAGMA user_version = 99",
                                  "PRAGMA application_id = 1215133295"});
         },
         "newer version of Harmovo", false},
        {"damaged",
         [](const QString& path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096;
         },
         "was damaged. It has been kept as", true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.reset();
        m_boxes.Clear();
        QFile::remove(m_recordPath);
        ASSERT_TRUE(c.prepare(m_recordPath));
        Open();
        QCoreApplication::processEvents();
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        const QString told = m_boxes.Boxes()[0].text;
        EXPECT_TRUE(told.contains(m_recordPath)) << told.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();

        ASSERT_TRUE(AskFirstQuestion());
        Answer(CurrentNote());
        EXPECT_TRUE(InState(SessionState::RightAnswer));
        Trigger("actionStop");
        Window().FlushRecord(); // whatever the writes found is told
        QCoreApplication::processEvents();
        EXPECT_EQ(m_boxes.Boxes().size(), 1u);
        if (c.recorded)
            EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"1"}}));
        else // untouched
            EXPECT_EQ(Read("SELECT name FROM sqlite_master"), (Rows{{"later"}}));
    }
}

// The record deleted while a quiz runs: told once, and every answer of the run is in the
// record at its path, made anew.
TEST_F(RecordInWindowTest, ARecordDeletedMidQuizIsToldOnceAndKeepsEveryAnswer) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    Answer(CurrentNote());
    ASSERT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"1"}}));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(m_recordPath + suffix);
    for (int i = 0; i < 3; ++i) {
        PressEnter();
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
        Answer(CurrentNote());
        ASSERT_TRUE(InState(SessionState::RightAnswer));
    }
    Window().FlushRecord(); // whatever the writes found is told
    QCoreApplication::processEvents();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const QString told = m_boxes.Boxes()[0].text;
    EXPECT_TRUE(told.contains(m_recordPath)) << told.toStdString();
    EXPECT_TRUE(told.contains("was moved, deleted or overwritten")) << told.toStdString();
    EXPECT_EQ(Read("SELECT count(*) FROM quizzes"), (Rows{{"1"}}));
    EXPECT_EQ(Read("SELECT count(*), sum(right) FROM attempts"), (Rows{{"4", "4"}}));
}

// Test | Statistics... opens the window beside the quiz; it follows each answer recorded and
// names notes in the window's naming mode.
TEST_F(RecordInWindowTest, TheStatisticsWindowFollowsTheQuiz) {
    Open();
    Trigger("actionStatistics");
    auto* statistics = Window().findChild<CStatisticsDlg*>();
    ASSERT_NE(statistics, nullptr);
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_FALSE(statistics->isModal());
    // The record is read on a thread of the window's own.
    const auto read = [&] {
        Window().FlushRecord(); // the answer in the file, and the window told of it
        EXPECT_TRUE(QTest::qWaitFor([&] { return !statistics->IsReading(); }, 30000));
    };
    read();
    EXPECT_EQ(statistics->CurrentPage(), CStatisticsDlg::Page::Empty);

    ASSERT_TRUE(AskFirstQuestion());
    const std::uint8_t note = CurrentNote();
    Answer(note);
    read();
    EXPECT_EQ(statistics->CurrentPage(), CStatisticsDlg::Page::Figures);
    EXPECT_EQ(statistics->findChild<QLabel*>("quizzesValue")->text(), "1");
    EXPECT_EQ(statistics->findChild<QLabel*>("questionsValue")->text(), "1");

    // The same window again, not a second one.
    Trigger("actionStatistics");
    EXPECT_EQ(Window().findChildren<CStatisticsDlg*>().size(), 1);

    // File | Exit closes it with the main window.
    Trigger("actionExit");
    EXPECT_FALSE(statistics->isVisible());
}

// An older record is brought up to date on a thread as the window starts: the quiz answers
// meanwhile; then its answers are in the file, the summaries agree with the answers and the
// Statistics window, opened during the upgrade, shows them all.
TEST_F(RecordInWindowTest, AnOlderRecordIsBroughtUpToDateWhileTheQuizGoesOn) {
    ASSERT_TRUE(MakeVersion3Record(m_recordPath, 100, m_now - 300 * 3'600'000LL));
    CUpgradeHold hold;
    m_upgradeHold = hold.Hook();
    Open();
    // The learner is told the record is busy, and that the answers are safe meanwhile.
    const auto* status = Window().findChild<QLabel*>("recordStatus");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), "The learning record is being brought up to date; your answers "
                              "are kept and written when it ends.");
    EXPECT_TRUE(status->isVisibleTo(&Window()));
    ASSERT_TRUE(AskFirstQuestion());
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            PressEnter();
            ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
        }
        Answer(CurrentNote());
        ASSERT_TRUE(InState(SessionState::RightAnswer));
    }
    Trigger("actionStatistics");
    auto* statistics = Window().findChild<CStatisticsDlg*>();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(Read("PRAGMA user_version"), (Rows{{"3"}}));
    EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"2600"}}));

    hold.Release();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Read("SELECT count(*) FROM attempts") == Rows{{"2603"}}; }, 60000));
    EXPECT_EQ(Read("PRAGMA user_version"), (Rows{{QString::number(record::kVersion)}}));
    EXPECT_EQ(Read("SELECT count(*), sum(answers) FROM quizzes"), (Rows{{"101", "2603"}}));
    for (const SSummaryCheck& check : SummaryChecks()) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(Read(check.kept), Read(check.fromAnswers));
    }
    // Every question: the 2,000 of the older record and the 3 asked during the upgrade. The
    // window may still show the figures read before the upgrade ended until its refresh lands.
    const auto* questions = statistics->findChild<QLabel*>("questionsValue");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !statistics->IsReading() &&
                   statistics->CurrentPage() == CStatisticsDlg::Page::Figures &&
                   questions->text() == "2003";
        },
        60000));
    EXPECT_EQ(questions->text(), "2003");
    EXPECT_TRUE(m_boxes.Boxes().empty());
    // Done: the line goes (it does at the poll that finds the upgrade over).
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->text().isEmpty(); }, 60000));
    EXPECT_FALSE(status->isVisibleTo(&Window()));
}

} // namespace
