// The weak-notes drill through the window: chosen from the learning record, asked and scored
// as every quiz is, and told apart in the record; the level radios and the stored level keep
// their meaning.
#include "WindowFixture.h"

#include "quiz/DrillScheduler.h"
#include "quiz/DrillStateCodec.h"
#include "record/AnswerHistory.h"
#include "record/LearningRecord.h"
#include "stats/StatisticsDlg.h"
#include "tests/record/RecordReader.h"

#include "platform/DialogRunner.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWidget>

#include <map>

namespace {

class DrillInWindowTest : public WindowFixture {
protected:
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    // Drill Weak Notes, and the wait for its schedule: the drill starts once it is ready.
    bool StartDrill() {
        Trigger("actionDrill");
        return QTest::qWaitFor([this] { return !InState(SessionState::Idle); }, 30000);
    }
    // The plan's title once it starts with text (the plan arrives from the record).
    bool WaitForTitle(const QLabel* title, const QString& text) {
        return QTest::qWaitFor([&] { return title->text().contains(text); }, 30000);
    }
    QString Caption() { return Find<QGroupBox>("questionGroup")->title(); }
    // Answers the question asked with its own notes and goes on to the next one.
    void AnswerRight() {
        for (std::size_t i = 0;
             i <
             Session().Questions().at(static_cast<std::size_t>(Session().CurrentIndex())).size();
             ++i)
            ClickKey(CurrentNote(i));
        PressEnter();
        Window().Tick();
        Window().Tick();
        PressEnter();
    }
    // A level-0 quiz in the record where 65 was heard as 66 five times and the rest was right.
    void RecordAHistory() {
        record::CLearningRecord record;
        ASSERT_TRUE(record.Open(m_recordPath, m_now));
        const auto quiz = record.BeginQuiz({m_now - 86'400'000, 0, 0, 1, 0, "Out", 36});
        ASSERT_TRUE(quiz);
        int number = 0;
        for (int round = 0; round < 5; ++round) {
            for (int note = 60; note <= 71; ++note) {
                const auto question = record.AddQuestion(*quiz, ++number, {note});
                ASSERT_TRUE(question);
                const int played = note == 65 ? 66 : note;
                ASSERT_TRUE(record.AddAttempt(
                    *quiz,
                    {*question, 1, m_now - 86'000'000, {note}, {played}, played == note, 0, 0, 1.0},
                    {"", 0, 1.0, 1.0}));
            }
        }
    }
};

TEST_F(DrillInWindowTest, ADrillAsksTheNotesTheRecordShowsWeakThroughTheUsualQuiz) {
    RecordAHistory();
    Put("QALevel", 0);
    Open();
    EXPECT_TRUE(Find<QAction>("actionDrill")->isEnabled());
    ASSERT_TRUE(StartDrill());
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    EXPECT_EQ(Caption(), "Weak Notes Drill: Question 1/24");
    EXPECT_FALSE(Find<QAction>("actionDrill")->isEnabled());
    EXPECT_FALSE(Find<QAction>("actionStart")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("level0Radio")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>("level0Radio")->isChecked());

    std::map<int, int> asked;
    for (int question = 1; question <= 24; ++question) {
        ASSERT_TRUE(InState(SessionState::AwaitingAnswer)) << "question " << question;
        ++asked[CurrentNote()];
        AnswerRight();
        if (question < 24) {
            ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
        }
    }
    ASSERT_TRUE(TickUntil(SessionState::Idle));
    EXPECT_EQ(Find<QLabel>("statusLine")->text(), "Test Complete");
    EXPECT_EQ(Find<QLabel>("scoreLine")->text(),
              "Score: 24/24  Accuracy: 100.00  Efficiency: 100.00");
    // The notes heard wrong come up more than the notes always heard right, yet every note of
    // the level's range comes up, and no other.
    for (const auto& [note, times] : asked) {
        EXPECT_GE(note, 60);
        EXPECT_LE(note, 71);
        if (note != 65 && note != 66) {
            EXPECT_LT(times, asked[65]) << "note " << note;
        }
    }
    EXPECT_EQ(asked.size(), 12u);
    EXPECT_TRUE(Find<QAction>("actionDrill")->isEnabled());
    EXPECT_EQ(ReadRows(m_recordPath, "SELECT level, drill, questions FROM quizzes ORDER BY id"),
              (Rows{{"0", "0", "36"}, {"0", "1", "24"}}));
    Close();
    EXPECT_EQ(Stored("QALevel").toInt(), 0);
}

// The Statistics window shows the drill's plan of the level chosen: the note heard wrong is
// due now in the first box, the notes heard right wait in higher boxes.
TEST_F(DrillInWindowTest, TheStatisticsWindowShowsTheDrillsPlan) {
    RecordAHistory();
    Put("QALevel", 0);
    Open();
    Trigger("actionStatistics");
    const auto* title = Window().findChild<QLabel*>("drillPlanTitle");
    const auto* items = Window().findChild<QTreeWidget*>("drillPlanItems");
    ASSERT_TRUE(title && items);
    ASSERT_TRUE(WaitForTitle(title, "Single Note - Mid Octave"));
    EXPECT_TRUE(title->text().startsWith(
        "Drill Weak Notes at \"Single Note - Mid Octave\": 2 due now, 0 not asked yet."))
        << title->text().toStdString();
    ASSERT_EQ(items->topLevelItemCount(), 12);
    const QTreeWidgetItem* first = items->topLevelItem(0);
    EXPECT_EQ(QStringList({first->text(0), first->text(1), first->text(2)}),
              QStringList({"F[3]", "1", "now"}));
    EXPECT_EQ(items->topLevelItem(11)->text(1), "5");

    // The plan follows the level radios.
    Find<QRadioButton>("level2Radio")->click();
    ASSERT_TRUE(WaitForTitle(title, "Multi Note - Mid Octave"));
    EXPECT_TRUE(title->text().contains("\"Multi Note - Mid Octave\": 0 due now, 132 not asked"))
        << title->text().toStdString();
}

// At the Scale / Raga level the drill's tab says why it has no plan and what to choose,
// instead of an empty table; back at a level of notes the plan returns.
TEST_F(DrillInWindowTest, TheDrillPlanTabSaysWhyThereIsNoneAtTheScaleRagaLevel) {
    RecordAHistory();
    Put("QALevel", 0);
    Open();
    Trigger("actionStatistics");
    const auto* title = Window().findChild<QLabel*>("drillPlanTitle");
    const auto* items = Window().findChild<QTreeWidget*>("drillPlanItems");
    ASSERT_TRUE(title && items);
    ASSERT_TRUE(WaitForTitle(title, "Single Note - Mid Octave"));
    Find<QRadioButton>("scaleRagaRadio")->click();
    EXPECT_TRUE(title->text().startsWith("There is no drill plan at \"Scale / Raga\""))
        << title->text().toStdString();
    EXPECT_TRUE(title->text().contains("Single Note - Mid Octave"));
    EXPECT_TRUE(items->isHidden());
    Find<QRadioButton>("level0Radio")->click();
    EXPECT_TRUE(title->text().startsWith("Drill Weak Notes at \"Single Note - Mid Octave\""))
        << title->text().toStdString();
    EXPECT_FALSE(items->isHidden());
    EXPECT_EQ(items->topLevelItemCount(), 12);
}

// The export names each answer's notes as the answer text spells them in its quiz's naming:
// Carnatic names from the Sa set (D here), Western letters as they are.
TEST_F(DrillInWindowTest, TheExportSpellsNotesAsTheAnswerTextDoes) {
    {
        record::CLearningRecord record;
        ASSERT_TRUE(record.Open(m_recordPath, m_now));
        const auto carnatic = record.BeginQuiz({m_now - 7'200'000, 0, 2, 0, 0, "Out, \"A\"", 1});
        ASSERT_TRUE(carnatic);
        const auto chord = record.AddQuestion(*carnatic, 1, {62, 64});
        ASSERT_TRUE(chord);
        ASSERT_TRUE(record.AddAttempt(
            *carnatic, {*chord, 1, m_now - 7'100'000, {62, 64}, {60, 64}, false, 0, 0, 1.0},
            {"", 0, 0.5, 0.5}));
        const auto western = record.BeginQuiz({m_now - 3'600'000, 0, 0, 1, 0, "Out", 1});
        ASSERT_TRUE(western);
        const auto single = record.AddQuestion(*western, 1, {65});
        ASSERT_TRUE(single);
        ASSERT_TRUE(record.AddAttempt(
            *western, {*single, 1, m_now - 3'500'000, {65}, {66}, false, 0, 0, 1.0},
            {"", 0, 0.0, 0.0}));
    }
    Put("Sa", 2);
    Open();
    Trigger("actionStatistics");
    const QString target = m_dir.filePath("answers.csv");
    const auto previous = platform::SetDialogRunner([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(target);
        return int(QDialog::Accepted);
    });
    Window().findChild<QPushButton*>("exportButton")->click();
    platform::SetDialogRunner(previous);
    const auto* statistics = Window().findChild<CStatisticsDlg*>();
    ASSERT_NE(statistics, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !statistics->IsExporting(); }, 30000));
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("quiz started,level,mode,instrument,output device,question,"
                                    "question notes,attempt,answered at,answer,right,replays,"
                                    "retries,seconds,scale or raga asked,scale or raga chosen,"
                                    "level name,naming,question notes named,answer named,sung notes,sung Hz,"
                                    "sung cents,sung ms\r"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(",\"Out, \"\"A\"\"\",1,62 64,1,"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",Multi Note - Mid Octave,Carnatic,S[3] R2[3],N2[2] R2[3],,,,\r"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(",Single Note - Mid Octave,Western,F[3],F#[3],,,,\r"))
        << lines[2].toStdString();
}

// No drill where the answer is not played on the piano; a record that cannot be read is told
// once, and the drill still runs on what it learns in this run.
TEST_F(DrillInWindowTest, TheDrillRunsWithoutARecordAndNotAtTheScaleLevel) {
    // A newer Harmovo's record: marked as ours, of a version this one cannot read.
    ASSERT_TRUE(ExecOn(m_recordPath, {"CREATE TABLE later(x)", "PRAGMA user_version = 99",
                                      "PRAGMA application_id = 1215133295"}));
    Put("QALevel", 4);
    Open();
    EXPECT_FALSE(Find<QAction>("actionDrill")->isEnabled());
    Find<QRadioButton>("level1Radio")->click();
    EXPECT_TRUE(Find<QAction>("actionDrill")->isEnabled());
    QCoreApplication::processEvents();
    m_boxes.Clear(); // the record's own box at start-up

    for (int drill = 0; drill < 2; ++drill) {
        ASSERT_TRUE(StartDrill());
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
        EXPECT_GE(CurrentNote(), 36);
        EXPECT_LE(CurrentNote(), 100);
        Trigger("actionStop");
    }
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_TRUE(m_boxes.Boxes()[0].text.startsWith("The drill cannot read your learning record"))
        << m_boxes.Boxes()[0].text.toStdString();
}

// What the drill keeps in the record is what learning the whole record again would give, even
// when a drill was stopped in the middle of a question; the next run resumes from it.
TEST_F(DrillInWindowTest, TheDrillKeepsWhatTheWholeRecordTeaches) {
    RecordAHistory();
    Put("QALevel", 0);
    Open();
    ASSERT_TRUE(StartDrill());
    for (int question = 1; question <= 3; ++question) {
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
        AnswerRight();
    }
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    Trigger("actionStop"); // the fourth question handed out, never answered
    Window().FlushRecord();

    quiz::CDrillScheduler whole(quiz::CDrillScheduler::ItemsForLevel(0), 1);
    for (const auto& recorded : record::ReadAnswerHistory(m_recordPath, 1).answers)
        whole.Record({quiz::DrillItem(recorded.asked.begin(), recorded.asked.end()),
                      quiz::DrillItem(recorded.answer.begin(), recorded.answer.end()),
                      recorded.right, recorded.attempt == 1, recorded.seconds});
    const Rows kept = ReadRows(m_recordPath, "SELECT level, last_attempt, hex(state),"
                                             " (SELECT max(id) FROM attempts) FROM drill_states");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][0], "0");
    EXPECT_EQ(kept[0][1], "63"); // 60 answers of the history, 3 of the drill
    EXPECT_EQ(kept[0][3], "63");
    EXPECT_EQ(kept[0][2].toStdString(),
              QByteArray::fromStdString(quiz::CDrillStateCodec::Encode(whole)).toHex().toUpper()
                  .toStdString());
    Close();

    // The next run starts from it and asks as a drill that learnt everything would.
    m_window.reset();
    Open();
    ASSERT_TRUE(StartDrill());
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    EXPECT_EQ(Session().Questions().at(0), whole.Next());
}

// The drill starts when its schedule arrives from the record, not inside the command; a
// second press meanwhile does not start a second drill.
TEST_F(DrillInWindowTest, ASecondPressWhileTheDrillGetsReadyStartsOneDrill) {
    RecordAHistory();
    Put("QALevel", 0);
    Open();
    Trigger("actionDrill");
    EXPECT_TRUE(InState(SessionState::Idle)); // nothing read on the way
    Trigger("actionDrill");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !InState(SessionState::Idle); }, 30000));
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    AnswerRight();
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    QCoreApplication::processEvents();
    EXPECT_EQ(Caption(), "Weak Notes Drill: Question 2/24");
    EXPECT_EQ(ReadRows(m_recordPath, "SELECT count(*) FROM quizzes WHERE drill = 1"),
              (Rows{{"1"}}));
}

} // namespace
