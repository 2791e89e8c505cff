#include "stats/StatisticsDlg.h"
#include "stats/NoteMapPiano.h"
#include "stats/ProgressChart.h"

#include "platform/DialogRunner.h"
#include "platform/MessageBoxRecorder.h"
#include "piano/PianoTypes.h"
#include "stats/AccuracyColors.h"
#include "record/RecordSchema.h"
#include "tests/piano/RecordingListener.h"
#include "tests/support/RecordBuilder.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

const std::int64_t kNow = UtcMs(2024, 3, 20, 12);

// What a pixel of the map looks like to the learner: a key's own white or black, an
// accuracy band by its range, a mark, the selection's bar, or "other".
std::string Looks(const QColor& c) {
    std::vector<std::pair<std::uint32_t, std::string>> known = {
        {piano::Rgb(250, 250, 250), "white"},
        {piano::Rgb(0, 0, 0), "black"},
        {stats::ConfusionMarkColor(), "mark"},
        {stats::SelectionColor(), "selection"},
    };
    for (int band = 0; band < stats::kAccuracyBands; ++band) {
        const int low = stats::BandLowestPercent(band);
        const int high = band + 1 < stats::kAccuracyBands ? stats::BandLowestPercent(band + 1) - 1
                                                          : 100;
        known.push_back({stats::BandColor(band), std::to_string(low) + "-" +
                                                     std::to_string(high) + "%"});
    }
    for (const auto& [color, name] : known) {
        if (std::abs(c.red() - piano::RedOf(color)) + std::abs(c.green() - piano::GreenOf(color)) +
                std::abs(c.blue() - piano::BlueOf(color)) <=
            30)
            return name;
    }
    return "other";
}

// Restores the modal loop (or the runner before) when the test ends.
class CDialogAnswer {
public:
    explicit CDialogAnswer(platform::DialogRunner runner)
        : m_previous(platform::SetDialogRunner(std::move(runner))) {}
    ~CDialogAnswer() { platform::SetDialogRunner(m_previous); }
    CDialogAnswer(const CDialogAnswer&) = delete;
    CDialogAnswer& operator=(const CDialogAnswer&) = delete;

private:
    platform::DialogRunner m_previous;
};

class StatisticsDlgTest : public ::testing::Test {
protected:
    StatisticsDlgTest() {
        // Yesterday, level 0 in Western names: C4 always right, D4 never (E4 twice, C#4
        // and F4 once each in its place), E4 half the time.
        const auto recent = m_record.Quiz({kNow - kDayMs, 0, 1});
        std::int64_t at = kNow - kDayMs;
        const std::vector<std::pair<record::Notes, record::Notes>> answers = {
            {{60}, {60}}, {{62}, {64}}, {{64}, {64}}, {{62}, {64}},
            {{60}, {60}}, {{64}, {65}}, {{62}, {61}}, {{62}, {65}},
        };
        for (const auto& [asked, answer] : answers)
            m_record.Ask(recent, asked, answer, at += kMinuteMs, 2.0);
        // Twenty days ago, level 2 in Carnatic names: G4 right, A4 answered as B4.
        const auto older = m_record.Quiz({kNow - 20 * kDayMs, 2, 0});
        m_record.Ask(older, {67, 69}, {67, 71}, kNow - 20 * kDayMs + kMinuteMs, 3.0);
        m_record.Record().EndQuiz(older, kNow - 20 * kDayMs + 5 * kMinuteMs, {"", 0, 0.5, 0.8});
    }

    SStatisticsOptions Options(std::int64_t now = kNow) {
        SStatisticsOptions options;
        options.nowMs = [now] { return now; };
        options.utcOffset = [](std::int64_t) { return 0; };
        return options;
    }

    std::unique_ptr<CStatisticsDlg> Open(const QString& path, SStatisticsOptions options) {
        auto dlg = std::make_unique<CStatisticsDlg>(path, std::move(options));
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }
    std::unique_ptr<CStatisticsDlg> Open() { return Open(m_record.Path(), Options()); }

    static CNoteMapPiano& Map(CStatisticsDlg& dlg) {
        return *dlg.findChild<CNoteMapPiano*>("noteMap");
    }
    static QString Text(CStatisticsDlg& dlg, const char* label) {
        return dlg.findChild<QLabel*>(label)->text();
    }
    static std::string Pixel(CStatisticsDlg& dlg, int note, QPoint offset = {}) {
        CNoteMapPiano& map = Map(dlg);
        return Looks(map.grab().toImage().pixelColor(map.MarkCentre(note) + offset));
    }
    // How many pixels around the middle of a note's mark area look like a mark.
    static int MarkPixels(CStatisticsDlg& dlg, int note) {
        CNoteMapPiano& map = Map(dlg);
        const QImage image = map.grab().toImage();
        int count = 0;
        for (int dx = -10; dx <= 10; ++dx)
            for (int dy = -10; dy <= 10; ++dy)
                count += Looks(image.pixelColor(map.MarkCentre(note) + QPoint(dx, dy))) == "mark";
        return count;
    }
    static void Choose(CStatisticsDlg& dlg, const char* filter, const QString& text) {
        auto* box = dlg.findChild<QComboBox*>(filter);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    static std::vector<std::string> ConfusionLines(CStatisticsDlg& dlg) {
        std::vector<std::string> lines;
        auto* list = dlg.findChild<QListWidget*>("confusionList");
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    platform::CMessageBoxRecorder m_boxes;
    CRecordBuilder m_record;
};

TEST_F(StatisticsDlgTest, KeysShowTheirFirstTryAccuracyAndUnaskedKeysTheirOwnColour) {
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "Statistics");
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Figures);
    EXPECT_FALSE(dlg->isModal());
    const std::vector<std::pair<int, std::string>> cases = {
        {60, "80-100%"}, {62, "0-19%"},   {64, "40-59%"}, {67, "80-100%"},
        {69, "0-19%"},   {72, "white"}, {61, "black"}, {66, "black"},
    };
    for (const auto& [note, looks] : cases)
        EXPECT_EQ(Pixel(*dlg, note), looks) << "note " << note;
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StatisticsDlgTest, ClickingAKeySelectsItAndShowsWhatWasPlayedInItsPlace) {
    auto dlg = Open();
    CNoteMapPiano& map = Map(*dlg);
    std::vector<std::string> log;
    CRecordingListener listener(log);
    map.AddListener(&listener);
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Click a key to see what was played in its place.");
    EXPECT_EQ(Pixel(*dlg, 64), "40-59%");
    EXPECT_EQ(Pixel(*dlg, 61), "black");

    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));

    EXPECT_EQ(map.SelectedNote(), 62);
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Played instead of D4:");
    EXPECT_EQ(ConfusionLines(*dlg),
              (std::vector<std::string>{"E4: 2 times", "C#4: once", "F4: once"}));
    // Marks on the keys played instead, white and black alike; none elsewhere.
    EXPECT_EQ(Pixel(*dlg, 64), "mark");
    EXPECT_EQ(Pixel(*dlg, 61), "mark");
    EXPECT_EQ(Pixel(*dlg, 65), "mark");
    EXPECT_EQ(Pixel(*dlg, 66), "black");
    EXPECT_EQ(Pixel(*dlg, 67), "80-100%");
    EXPECT_EQ(Pixel(*dlg, 62), "0-19%");
    // The selected key's bar along its bottom.
    const QPoint bottom(0, map.LabelRect(62).top() - 2 - map.MarkCentre(62).y());
    EXPECT_EQ(Pixel(*dlg, 62, bottom), "selection");
    // The more often played, the larger the mark: E4's against F4's, keys of one width.
    EXPECT_GT(MarkPixels(*dlg, 64), MarkPixels(*dlg, 65) * 3 / 2);

    // A map, not an instrument: nothing sounded, no key held.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(map.Layout().Key(62 - 36).IsOn());

    // A note never confused with another.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(60));
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Played instead of C4:");
    EXPECT_EQ(ConfusionLines(*dlg), (std::vector<std::string>{"Nothing else so far."}));
    EXPECT_EQ(Pixel(*dlg, 64), "40-59%");
    EXPECT_EQ(MarkPixels(*dlg, 65), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(StatisticsDlgTest, FiltersChangeTheFiguresTheMapAndTheConfusions) {
    auto dlg = Open();
    CNoteMapPiano& map = Map(*dlg);
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));
    struct SCase {
        const char* level;
        const char* mode;
        const char* range;
        const char* quizzes;
        const char* questions;
        std::string d4;
        std::string g4;
        std::size_t confusions;
    };
    const std::vector<SCase> cases = {
        {"All levels", "Both", "All time", "2", "9", "0-19%", "80-100%", 3},
        {"Multi Note - Mid Octave", "Both", "All time", "1", "1", "white", "80-100%", 1},
        {"Single Note - Mid Octave", "Both", "All time", "1", "8", "0-19%", "white", 3},
        {"All levels", "Carnatic", "All time", "1", "1", "white", "80-100%", 1},
        {"All levels", "Western", "Last 30 days", "1", "8", "0-19%", "white", 3},
        {"All levels", "Both", "Last 7 days", "1", "8", "0-19%", "white", 3},
        {"All levels", "Both", "Last 30 days", "2", "9", "0-19%", "80-100%", 3},
        {"Multi Note - Anywhere", "Both", "All time", "0", "0", "white", "white", 1},
    };
    for (const SCase& c : cases) {
        Choose(*dlg, "levelFilter", c.level);
        Choose(*dlg, "modeFilter", c.mode);
        Choose(*dlg, "rangeFilter", c.range);
        const std::string label = std::string(c.level) + ", " + c.mode + ", " + c.range;
        EXPECT_EQ(Text(*dlg, "quizzesValue"), c.quizzes) << label;
        EXPECT_EQ(Text(*dlg, "questionsValue"), c.questions) << label;
        EXPECT_EQ(Pixel(*dlg, 62), c.d4) << label;
        EXPECT_EQ(Pixel(*dlg, 67), c.g4) << label;
        // "Nothing else so far." stands alone when the filters leave no confusion.
        EXPECT_EQ(ConfusionLines(*dlg).size(), c.confusions) << label;
        const bool noQuiz = std::string(c.quizzes) == "0";
        EXPECT_EQ(dlg->findChild<QLabel*>("noQuizLabel")->isVisible(), noQuiz) << label;
        EXPECT_EQ(dlg->findChild<CProgressChart*>("progressChart")->isVisible(), !noQuiz) << label;
    }
}

TEST_F(StatisticsDlgTest, TotalsAndTheStreakFollowTheClock) {
    struct SCase {
        std::int64_t now;
        const char* streak;
    };
    // The recent quiz was yesterday at noon; the other twenty days ago.
    const std::vector<SCase> cases = {
        {kNow, "1"},
        {kNow - kDayMs + kHourMs, "1"},
        {kNow + kDayMs, "0"},
    };
    for (const SCase& c : cases) {
        auto dlg = Open(m_record.Path(), Options(c.now));
        EXPECT_EQ(Text(*dlg, "streakValue"), c.streak) << c.now;
        EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");
        // Eight answers a minute apart, and a quiz ended after five minutes.
        EXPECT_EQ(Text(*dlg, "practiceValue"), "13 min");
    }
}

TEST_F(StatisticsDlgTest, TheProgressChartHasAPointPerQuizAndTheRunningMean) {
    auto dlg = Open();
    const auto& chart = *dlg->findChild<CProgressChart*>("progressChart");
    ASSERT_EQ(chart.AccuracySeries().count(), 2);
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(0).x(), double(kNow - 20 * kDayMs));
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(0).y(), 50.0);
    EXPECT_DOUBLE_EQ(chart.EfficiencySeries().at(0).y(), 80.0);
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(1).x(), double(kNow - kDayMs));
    // The recent quiz's score was the builder's default: 100 % both.
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(1).y(), 100.0);
    ASSERT_EQ(chart.MeanSeries().count(), 2);
    EXPECT_DOUBLE_EQ(chart.MeanSeries().at(1).y(), 75.0);
}

TEST_F(StatisticsDlgTest, RefreshShowsAnswersRecordedSinceTheWindowOpened) {
    auto dlg = Open();
    EXPECT_EQ(Text(*dlg, "questionsValue"), "9");
    EXPECT_EQ(Pixel(*dlg, 72), "white");
    const auto quiz = m_record.Quiz({kNow - kHourMs, 0, 1});
    m_record.Ask(quiz, {72}, {72}, kNow - kHourMs + kMinuteMs);
    dlg->Refresh();
    EXPECT_EQ(Text(*dlg, "questionsValue"), "10");
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "3");
    EXPECT_EQ(Pixel(*dlg, 72), "80-100%");
}

TEST_F(StatisticsDlgTest, AHiddenWindowReadsTheAnswersRecordedMeanwhileWhenShownAgain) {
    auto dlg = Open();
    dlg->hide();
    const auto quiz = m_record.Quiz({kNow - kHourMs, 0, 1});
    m_record.Ask(quiz, {72}, {72}, kNow - kHourMs + kMinuteMs);
    dlg->Refresh();
    EXPECT_EQ(Text(*dlg, "questionsValue"), "9"); // not read while nobody looks
    dlg->show();
    EXPECT_EQ(Text(*dlg, "questionsValue"), "10");
    EXPECT_EQ(Pixel(*dlg, 72), "80-100%");
}

// The Scale / Raga level's tab: a row per scale or raga in its naming mode, with what it has
// the same notes as; the level filter keeps that level alone.
TEST_F(StatisticsDlgTest, ScalesAndRagasHaveRowsOfTheirOwnByNameAndMode) {
    const auto ragas = m_record.Quiz({kNow - kHourMs, 4, 0});
    const auto kalyani = m_record.Question(ragas, {60, 62, 64, 60}, "Kalyani");
    m_record.AnswerByName(ragas, kalyani, "Kalyani", "Shankarabharanam", 1, kNow - 50 * kMinuteMs);
    m_record.AnswerByName(ragas, kalyani, "Kalyani", "Kalyani", 2, kNow - 49 * kMinuteMs);
    const auto scales = m_record.Quiz({kNow - 30 * kMinuteMs, 5, 1});
    const auto major = m_record.Question(scales, {60, 62, 64, 60}, "Major");
    m_record.AnswerByName(scales, major, "Major", "Major", 1, kNow - 29 * kMinuteMs, 3.0);

    SStatisticsOptions options = Options();
    options.scaleSameAs = [](const QString& name) {
        return name == "Kalyani" ? QString("Lydian") : QString();
    };
    auto dlg = Open(m_record.Path(), std::move(options));
    auto* table = dlg->findChild<QTableWidget*>("scaleTable");
    ASSERT_NE(table, nullptr);
    // Read when its tab is shown, and again at each change of the filters while it is.
    auto* tabs = dlg->findChild<QTabWidget*>("lowerTabs");
    tabs->setCurrentWidget(table->parentWidget());
    auto rows = [&] {
        std::vector<std::string> out;
        for (int row = 0; row < table->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < table->columnCount(); ++column)
                cells << table->item(row, column)->text();
            out.push_back(cells.join(" | ").toStdString());
        }
        return out;
    };
    const std::vector<std::string> both = {
        "Kalyani | Carnatic | 1 | 0 (0%) | 1.0 s | Shankarabharanam (1)",
        "Major | Western | 1 | 1 (100%) | 3.0 s | -"};
    EXPECT_EQ(rows(), both);
    EXPECT_EQ(table->item(0, 0)->toolTip(), "The same notes as Lydian");
    EXPECT_TRUE(table->item(1, 0)->toolTip().isEmpty());

    Choose(*dlg, "levelFilter", "Scale / Raga");
    EXPECT_EQ(rows(), both);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");
    EXPECT_EQ(Pixel(*dlg, 60), "white"); // the soundings' notes are not on the map
    Choose(*dlg, "modeFilter", "Western");
    EXPECT_EQ(rows(), std::vector<std::string>{both[1]});
    Choose(*dlg, "levelFilter", "Single Note - Mid Octave");
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(table->isHidden());
    EXPECT_FALSE(dlg->findChild<QLabel*>("noScaleLabel")->isHidden());
    // Filters changed while another tab is shown apply when this one is shown again.
    tabs->setCurrentIndex(0);
    Choose(*dlg, "levelFilter", "All levels");
    tabs->setCurrentWidget(table->parentWidget());
    EXPECT_EQ(rows(), std::vector<std::string>{both[1]});
}

TEST(ProgressChart, ALongRecordIsDrawnAsMeansOfConsecutiveQuizzes) {
    struct SCase {
        std::size_t quizzes;
        std::size_t perPoint;
        qsizetype points;
    };
    const std::vector<SCase> cases = {
        {1, 1, 1},
        {CProgressChart::kMostPoints, 1, qsizetype(CProgressChart::kMostPoints)},
        {CProgressChart::kMostPoints + 1, 2, qsizetype(CProgressChart::kMostPoints / 2 + 1)},
        {1000, 4, 250},
    };
    for (const SCase& c : cases) {
        std::vector<record::SQuizPoint> points;
        for (std::size_t i = 0; i < c.quizzes; ++i)
            points.push_back({kNow + std::int64_t(i) * kHourMs, i % 2 == 0 ? 1.0 : 0.5, 0.25});
        CProgressChart chart;
        chart.SetPoints(points);
        EXPECT_EQ(chart.QuizzesPerPoint(), c.perPoint) << c.quizzes;
        ASSERT_EQ(chart.AccuracySeries().count(), c.points) << c.quizzes;
        EXPECT_EQ(chart.EfficiencySeries().count(), c.points);
        EXPECT_EQ(chart.MeanSeries().count(), c.points);
        const QPointF first = chart.AccuracySeries().at(0);
        const std::size_t n = std::min(c.perPoint, c.quizzes);
        double accuracy = 0.0;
        double x = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            accuracy += points[i].accuracy * 100.0 / double(n);
            x += double(points[i].startedAt) / double(n);
        }
        EXPECT_DOUBLE_EQ(first.y(), accuracy) << c.quizzes;
        EXPECT_DOUBLE_EQ(first.x(), x) << c.quizzes;
        EXPECT_DOUBLE_EQ(chart.EfficiencySeries().at(0).y(), 25.0);
        const bool titled = chart.chart()->title().contains("mean of");
        EXPECT_EQ(titled, c.perPoint > 1) << chart.chart()->title().toStdString();
    }
}

TEST_F(StatisticsDlgTest, TooltipsGiveEachKeysFigures) {
    SStatisticsOptions options = Options();
    options.noteName = [](int note) { return QString("note %1").arg(note); };
    auto dlg = Open(m_record.Path(), options);
    CNoteMapPiano& map = Map(*dlg);
    EXPECT_EQ(map.ToolTipText(64),
              "note 64\nAsked: 2\nRight first time: 1 (50%)\nMean time to answer: 2.0 s");
    EXPECT_EQ(map.ToolTipText(72), "note 72\nNot asked yet");

    const QPoint at = map.MarkCentre(64);
    QHelpEvent help(QEvent::ToolTip, at, map.mapToGlobal(at));
    QCoreApplication::sendEvent(&map, &help);
    EXPECT_EQ(QToolTip::text(), map.ToolTipText(64));
    QToolTip::hideText();

    // The caller's names reach the confusion list too.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Played instead of note 62:");
    EXPECT_EQ(ConfusionLines(*dlg),
              (std::vector<std::string>{"note 64: 2 times", "note 61: once", "note 65: once"}));
}

TEST_F(StatisticsDlgTest, AnEmptyRecordShowsHowToFillItAndAFileThatAppearsIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    auto dlg = Open(path, Options());
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Empty);
    EXPECT_EQ(Text(*dlg, "emptyTitle"), "Nothing recorded yet.");
    EXPECT_TRUE(Text(*dlg, "emptyDetail").contains("Test | Start"));
    EXPECT_FALSE(dlg->findChild<QPushButton*>("exportButton")->isEnabled());
    EXPECT_FALSE(QFile::exists(path)); // reading never creates the record

    // The main window opens its record (the file and its tables appear): still empty.
    record::CLearningRecord writer;
    ASSERT_TRUE(writer.Open(path, kNow));
    dlg->Refresh();
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Empty);

    // The first answer.
    record::SQuizStart start;
    start.startedAt = kNow - kHourMs;
    start.outputDevice = "Built-in Synthesizer";
    const auto quiz = writer.BeginQuiz(start);
    ASSERT_TRUE(quiz.has_value()) << writer.Problem().toStdString();
    const auto question = writer.AddQuestion(*quiz, 1, {60});
    ASSERT_TRUE(question.has_value()) << writer.Problem().toStdString();
    record::SAttempt attempt;
    attempt.questionId = *question;
    attempt.answeredAt = kNow - kHourMs + kMinuteMs;
    attempt.asked = {60};
    attempt.answer = {60};
    attempt.right = true;
    ASSERT_TRUE(writer.AddAttempt(*quiz, attempt, {})) << writer.Problem().toStdString();
    dlg->Refresh();
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Figures);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "1");
    EXPECT_TRUE(dlg->findChild<QPushButton*>("exportButton")->isEnabled());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StatisticsDlgTest, AnUnreadableRecordShowsWhyAndWhere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer-writer");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QString("PRAGMA user_version = %1").arg(record::kVersion + 1)));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("newer-writer");

    auto dlg = Open(path, Options());
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Problem);
    EXPECT_EQ(Text(*dlg, "problemTitle"), "The learning record cannot be read: the file was "
                                          "written by a newer version of Harmovo.");
    EXPECT_TRUE(Text(*dlg, "problemDetail").contains(path))
        << Text(*dlg, "problemDetail").toStdString();
    EXPECT_FALSE(dlg->findChild<QPushButton*>("exportButton")->isEnabled());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StatisticsDlgTest, ExportAsksForAFileThroughTheDialogSeamAndWritesTheCsv) {
    auto dlg = Open();
    QTemporaryDir out;
    const QString target = out.filePath("answers.csv");
    int asked = 0;
    CDialogAnswer answer([&](QDialog& dialog) {
        ++asked;
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        EXPECT_NE(files, nullptr);
        if (files == nullptr)
            return int(QDialog::Rejected);
        EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptSave);
        files->selectFile(target);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(dlg->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // A header, nine answers, and the empty rest after the last line end.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].startsWith("quiz started,level,mode,"));
    EXPECT_TRUE(lines[9].endsWith("\r"));
    EXPECT_TRUE(lines[10].isEmpty());
    EXPECT_TRUE(Text(*dlg, "statusLabel").contains("answers.csv"));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StatisticsDlgTest, ACancelledOrFailedExportLeavesTheRecordAndSaysWhatFailed) {
    auto dlg = Open();
    auto* button = dlg->findChild<QPushButton*>("exportButton");
    {
        CDialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
    QTemporaryDir out;
    const QString target = out.filePath("missing folder/answers.csv");
    CDialogAnswer answer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(target);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    const platform::SMessageBox& box = m_boxes.Boxes().front();
    EXPECT_EQ(box.owner, dlg.get());
    EXPECT_EQ(box.icon, platform::MessageIcon::Error);
    EXPECT_TRUE(box.text.startsWith("The learning record could not be exported to "))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("answers.csv"));
    EXPECT_TRUE(box.text.contains("untouched"));
    EXPECT_FALSE(QFile::exists(target));
    // The record reads as before.
    dlg->Refresh();
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");
}


// Each key carries its name as the window spells notes, in black or white, whichever reads on
// the key's fill; the tooltips keep the figures.
TEST_F(StatisticsDlgTest, KeysCarryTheirNamesReadableOnLightAndDarkFills) {
    SStatisticsOptions options = Options();
    options.noteName = [](int note) {
        static const char* const kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};
        return QString("%1[%2]").arg(kNames[note % 12]).arg(note / 12 - 2);
    };
    auto dlg = Open(m_record.Path(), options);
    CNoteMapPiano& map = Map(*dlg);
    EXPECT_EQ(map.LabelLines(66), (QStringList{"F#", "[3]"}));
    EXPECT_EQ(map.LabelLines(36), (QStringList{"C", "[1]"}));
    EXPECT_TRUE(map.ToolTipText(64).startsWith("E[3]\nAsked: 2")) << map.ToolTipText(64).toStdString();

    const QImage image = map.grab().toImage();
    // Fills: 80-100 %, 0-19 %, 40-59 %, a white key and a black key not asked.
    const std::vector<std::pair<int, std::uint32_t>> cases = {
        {60, stats::BandColor(4)},
        {62, stats::BandColor(0)},
        {64, stats::BandColor(2)},
        {72, piano::Rgb(250, 250, 250)},
        {61, piano::Rgb(0, 0, 0)},
        {66, piano::Rgb(0, 0, 0)},
    };
    for (const auto& [note, fill] : cases) {
        const QRect label = map.LabelRect(note);
        ASSERT_FALSE(label.isEmpty()) << note;
        EXPECT_FALSE(label.intersects(QRect(map.MarkCentre(note), QSize(1, 1)))) << note;
        double best = 1.0;
        int inked = 0;
        for (int x = label.left(); x <= label.right(); ++x) {
            for (int y = label.top(); y <= label.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                const double contrast =
                    stats::ContrastRatio(fill, piano::Rgb(c.red(), c.green(), c.blue()));
                best = std::max(best, contrast);
                inked += contrast >= 3.0;
            }
        }
        // The strokes themselves reach full contrast; enough of them for two lines of text.
        EXPECT_GE(best, 4.5) << "note " << note;
        EXPECT_GE(inked, 12) << "note " << note;
        // The rest of the key keeps its fill.
        EXPECT_EQ(Looks(image.pixelColor(map.MarkCentre(note))),
                  Looks(QColor(piano::RedOf(fill), piano::GreenOf(fill), piano::BlueOf(fill))))
            << "note " << note;
    }
}

// The chart's time axis spans the quizzes shown with a small margin, so a day's quizzes are
// spread across the plot; a single quiz sits in the middle of an axis of two hours.
TEST(ProgressChart, TheTimeAxisFitsTheQuizzesShown) {
    const std::int64_t day = UtcMs(2024, 3, 18, 9);
    struct SCase {
        std::vector<std::int64_t> starts;
        std::int64_t from;
        std::int64_t to;
    };
    const std::int64_t span = 6 * kHourMs;
    const std::vector<SCase> cases = {
        {{day, day + 2 * kHourMs, day + span}, day - span / 25, day + span + span / 25},
        {{day}, day - kHourMs, day + kHourMs},
        {{day, day + 20 * kMinuteMs}, day - 48 * 1000, day + 20 * kMinuteMs + 48 * 1000},
    };
    for (const SCase& c : cases) {
        std::vector<record::SQuizPoint> points;
        for (std::int64_t start : c.starts)
            points.push_back({start, 0.5, 0.5});
        CProgressChart chart;
        chart.resize(600, 300);
        chart.SetPoints(points);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        EXPECT_EQ(chart.TimeAxis().min().toMSecsSinceEpoch(), c.from) << c.starts.size();
        EXPECT_EQ(chart.TimeAxis().max().toMSecsSinceEpoch(), c.to) << c.starts.size();
        // Where the points land on the plot.
        const QRectF plot = chart.chart()->plotArea();
        const auto* series = &chart.AccuracySeries();
        const auto x = [&](int i) {
            return chart.chart()
                ->mapToPosition(series->at(i), const_cast<QLineSeries*>(series))
                .x();
        };
        if (c.starts.size() == 1) {
            EXPECT_NEAR(x(0), plot.center().x(), 1.0);
            continue;
        }
        EXPECT_LT(x(0) - plot.left(), plot.width() * 0.06);
        EXPECT_LT(plot.right() - x(int(c.starts.size()) - 1), plot.width() * 0.06);
        EXPECT_GT(x(int(c.starts.size()) - 1) - x(0), plot.width() * 0.9);
    }
}

// Quiz by quiz: quiz i at x = i, whatever the dates, and back.
TEST_F(StatisticsDlgTest, TheProgressCanBeShownQuizByQuiz) {
    // Three more quizzes within an hour: by date they would crowd one corner.
    for (int i = 0; i < 3; ++i) {
        const auto quiz = m_record.Quiz({kNow - kHourMs + i * 10 * kMinuteMs, 0, 1});
        m_record.Ask(quiz, {72}, {72}, kNow - kHourMs + i * 10 * kMinuteMs + kMinuteMs);
    }
    auto dlg = Open();
    auto& chart = *dlg->findChild<CProgressChart*>("progressChart");
    ASSERT_EQ(chart.AccuracySeries().count(), 5);
    EXPECT_TRUE(chart.TimeAxis().isVisible());
    Choose(*dlg, "progressAxis", "Quiz by quiz");
    EXPECT_EQ(chart.CurrentXAxis(), CProgressChart::XAxis::QuizByQuiz);
    ASSERT_EQ(chart.AccuracySeries().count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(i).x(), i + 1.0);
        EXPECT_DOUBLE_EQ(chart.EfficiencySeries().at(i).x(), i + 1.0);
        EXPECT_DOUBLE_EQ(chart.MeanSeries().at(i).x(), i + 1.0);
    }
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(0).y(), 50.0);
    EXPECT_TRUE(chart.QuizAxis().isVisible());
    EXPECT_FALSE(chart.TimeAxis().isVisible());
    EXPECT_EQ(chart.QuizAxis().titleText(), "Quiz");
    EXPECT_DOUBLE_EQ(chart.QuizAxis().min(), 0.5);
    EXPECT_DOUBLE_EQ(chart.QuizAxis().max(), 5.5);
    // Evenly spread over the plot.
    QCoreApplication::processEvents();
    const auto* series = &chart.AccuracySeries();
    const auto x = [&](int i) {
        return chart.chart()->mapToPosition(series->at(i), const_cast<QLineSeries*>(series)).x();
    };
    EXPECT_NEAR(x(1) - x(0), x(4) - x(3), 1.0);
    EXPECT_GT(x(4) - x(0), chart.chart()->plotArea().width() * 0.7);
    // A filter keeps the choice.
    Choose(*dlg, "levelFilter", "Single Note - Mid Octave");
    ASSERT_EQ(chart.AccuracySeries().count(), 4);
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(3).x(), 4.0);

    Choose(*dlg, "progressAxis", "By date");
    EXPECT_TRUE(chart.TimeAxis().isVisible());
    EXPECT_FALSE(chart.QuizAxis().isVisible());
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(0).x(), double(kNow - kDayMs));
}

// At the Scale / Raga level the drill has no plan: the tab says why and what to choose.
TEST_F(StatisticsDlgTest, TheDrillPlanTabSaysWhyItIsEmptyAtTheScaleRagaLevel) {
    auto dlg = Open();
    auto* title = dlg->findChild<QLabel*>("drillPlanTitle");
    auto* items = dlg->findChild<QWidget*>("drillPlanItems");
    dlg->findChild<QTabWidget*>("lowerTabs")->setCurrentIndex(2);
    stats::SDrillPlan none;
    none.level = "Scale / Raga";
    none.drillable = false;
    dlg->SetDrillPlan(none);
    for (const char* text : {"\"Scale / Raga\"", "scales and ragas", "Single Note - Mid Octave",
                             "Multi Note - Anywhere", "Test | Drill Weak Notes"})
        EXPECT_TRUE(title->text().contains(text)) << text << " in " << title->text().toStdString();
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(items->isVisible());

    stats::SDrillPlan plan;
    plan.level = "Single Note - Mid Octave";
    plan.entries = {{"F[3]", 0, 0}, {"G[3]", -1, 0}};
    dlg->SetDrillPlan(plan);
    EXPECT_TRUE(title->text().startsWith("Drill Weak Notes at \"Single Note - Mid Octave\": 1 due "
                                         "now, 1 not asked yet."))
        << title->text().toStdString();
    EXPECT_TRUE(items->isVisible());
}

// The export spells levels, namings and notes after the coded columns, as this window does.
TEST_F(StatisticsDlgTest, TheExportSpellsLevelsNamingsAndNotes) {
    SStatisticsOptions options = Options();
    options.answerText = [](int mode, const std::vector<int>& notes) {
        QStringList names;
        for (int note : notes)
            names << QString("%1:%2").arg(mode == 0 ? "svara" : "letter").arg(note);
        return names.isEmpty() ? QString("-") : names.join(' ');
    };
    auto dlg = Open(m_record.Path(), options);
    QTemporaryDir out;
    const QString target = out.filePath("answers.csv");
    CDialogAnswer answer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(target);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(dlg->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].endsWith(",scale or raga chosen,level name,naming,question notes "
                                  "named,answer named\r"))
        << lines[0].toStdString();
    // In the order answered: yesterday's level 0 in Western names, D4 answered as E4 ...
    EXPECT_TRUE(lines[2].endsWith(",Single Note - Mid Octave,Western,letter:62,letter:64\r"))
        << lines[2].toStdString();
    // ... then the older quiz's level 2 in Carnatic names, A4 answered as B4.
    EXPECT_TRUE(lines[9].endsWith(",Multi Note - Mid Octave,Carnatic,svara:67 svara:69,"
                                  "svara:67 svara:71\r"))
        << lines[9].toStdString();
}
} // namespace
