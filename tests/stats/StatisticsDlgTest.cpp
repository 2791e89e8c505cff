/*
 * Drives the Statistics window end to end over the fixture's two-quiz record. Most tests open the
 * window offscreen and wait with Settle until its background reading is done. They then check
 * labels found by object name, map pixels as classified by Looks, the confusion list, the chart's
 * series and the message boxes collected in m_boxes. Filters change through their combo boxes, new
 * answers go into the same record file and are pulled in with Refresh, and file dialogs are
 * answered through CDialogAnswer. One test builds a CProgressChart alone to check how a long
 * record is grouped into points.
 */
#include "StatisticsDlgFixture.h"

using namespace statstest;
using namespace testsupport;

namespace {

TEST_F(StatisticsDlgTest, KeysShowTheirFirstTryAccuracyAndUnaskedKeysTheirOwnColour) {
    auto dlg = Open();
    // The window opens on the figures page and is modeless, so it can stay open beside the quiz.
    EXPECT_EQ(dlg->windowTitle(), "Statistics");
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Figures);
    EXPECT_FALSE(dlg->isModal());
    // The bands follow from the fixture. C[3] right 2 of 2 and G[3] 1 of 1 give 100%; D[3] 0 of 4
    // and A[3] 0 of 1 give 0%; E[3] 1 of 2 gives 50%. Note 72 was never asked, and 61 and 66 were
    // never asked, so they keep their own key colours.
    const std::vector<std::pair<int, std::string>> cases = {
        {60, "80-100%"}, {62, "0-19%"},   {64, "40-59%"}, {67, "80-100%"},
        {69, "0-19%"},   {72, "white"}, {61, "black"}, {66, "black"},
    };
    for (const auto& [note, looks] : cases)
        EXPECT_EQ(Pixel(*dlg, note), looks) << "note " << note;
    // m_boxes collects the message boxes shown during the test; reading a readable record must
    // raise none.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StatisticsDlgTest, ClickingAKeySelectsItAndShowsWhatWasPlayedInItsPlace) {
    auto dlg = Open();
    CNoteMapPiano& map = Map(*dlg);
    std::vector<std::string> log;
    CRecordingListener listener(log);
    // The listener logs any note the map would sound; the log must stay empty because clicks only
    // select.
    map.AddListener(&listener);
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Click a key to see what was played in its place.");
    EXPECT_EQ(Pixel(*dlg, 64), "40-59%");
    EXPECT_EQ(Pixel(*dlg, 61), "black");

    // Clicking D[3]'s mark centre selects it; the confusion list is filled by a new reading, hence
    // the Settle.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));
    Settle(*dlg);

    EXPECT_EQ(map.SelectedNote(), 62);
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Played instead of D[3]:");
    // In the fixture D[3] was answered as E[3] twice and as C#[3] and F[3] once each; the most
    // frequent comes first.
    EXPECT_EQ(ConfusionLines(*dlg),
              (std::vector<std::string>{"E[3]: 2 times", "C#[3]: once", "F[3]: once"}));
    // Marks on the keys played instead, white and black alike; none elsewhere.
    EXPECT_EQ(Pixel(*dlg, 64), "mark");
    EXPECT_EQ(Pixel(*dlg, 61), "mark");
    EXPECT_EQ(Pixel(*dlg, 65), "mark");
    // Keys not played in D[3]'s place keep their key or band colour, and the selected key keeps
    // its own 0% band.
    EXPECT_EQ(Pixel(*dlg, 66), "black");
    EXPECT_EQ(Pixel(*dlg, 67), "80-100%");
    EXPECT_EQ(Pixel(*dlg, 62), "0-19%");
    // The selected key's bar along its bottom.
    const QPoint bottom(0, map.LabelRect(62).top() - 2 - map.MarkCentre(62).y());
    // The bar is sampled two pixels above the label rectangle, straight below the mark centre. In
    // the next check E, played twice, must cover more than 1.5 times the mark pixels of F, played
    // once.
    EXPECT_EQ(Pixel(*dlg, 62, bottom), "selection");
    // The more often played, the larger the mark: E's against F's, keys of one width.
    EXPECT_GT(MarkPixels(*dlg, 64), MarkPixels(*dlg, 65) * 3 / 2);

    // A map, not an instrument: nothing sounded, no key held.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(map.Layout().Key(62 - 36).IsOn());

    // A note never confused with another.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(60));
    Settle(*dlg);
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Played instead of C[3]:");
    // C[3] was right both times, so only the placeholder line shows, and D[3]'s marks are cleared:
    // E gets its band back and F has no mark pixels.
    EXPECT_EQ(ConfusionLines(*dlg), (std::vector<std::string>{"Nothing else so far."}));
    EXPECT_EQ(Pixel(*dlg, 64), "40-59%");
    EXPECT_EQ(MarkPixels(*dlg, 65), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(StatisticsDlgTest, FiltersChangeTheFiguresTheMapAndTheConfusions) {
    auto dlg = Open();
    CNoteMapPiano& map = Map(*dlg);
    // D[3] stays selected through every case, so the number of confusion lines shows how the
    // filters reach the list.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));
    Settle(*dlg);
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
    // The recent quiz is level 0, Western, with eight questions; the older is level 2, Carnatic,
    // with one two-note question. Last 7 days keeps only the recent quiz, Last 30 days keeps both.
    // Where the filters leave D[3] unasked its key is white, and the list holds only the
    // placeholder, which counts as one line.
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
    // Filters persist from case to case, so every case sets all three; each Choose waits for the
    // reading it starts.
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
        // When no quiz is left, the no-quiz label takes the progress chart's place.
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
    // Each clock gets a new window because nowMs is fixed in the options at construction. At kNow
    // the last practice day is yesterday, so the streak is 1. One hour after the recent quiz
    // began, it is still that day and the streak is 1. At a day past kNow the quiz is two days
    // back and the streak is 0.
    for (const SCase& c : cases) {
        auto dlg = Open(m_record.Path(), Options(c.now));
        EXPECT_EQ(Text(*dlg, "streakValue"), c.streak) << c.now;
        // The totals do not depend on the clock.
        EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");
        // Eight answers a minute apart, and a quiz ended after five minutes.
        EXPECT_EQ(Text(*dlg, "practiceValue"), "13 min");
    }
}

TEST_F(StatisticsDlgTest, TheProgressChartHasAPointPerQuizAndTheRunningMean) {
    auto dlg = Open();
    const auto& chart = *dlg->findChild<CProgressChart*>("progressChart");
    // Points come oldest first, and x is the quiz start in milliseconds. The older quiz's EndQuiz
    // score is scaled to percent: 0.5 becomes 50 and 0.8 becomes 80.
    ASSERT_EQ(chart.AccuracySeries().count(), 2);
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(0).x(), double(kNow - 20 * kDayMs));
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(0).y(), 50.0);
    EXPECT_DOUBLE_EQ(chart.EfficiencySeries().at(0).y(), 80.0);
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(1).x(), double(kNow - kDayMs));
    // The recent quiz's score was the builder's default: 100 % both.
    EXPECT_DOUBLE_EQ(chart.AccuracySeries().at(1).y(), 100.0);
    ASSERT_EQ(chart.MeanSeries().count(), 2);
    // The mean is a running one: after the second quiz it is (50 + 100) / 2 = 75.
    EXPECT_DOUBLE_EQ(chart.MeanSeries().at(1).y(), 75.0);
}

TEST_F(StatisticsDlgTest, RefreshShowsAnswersRecordedSinceTheWindowOpened) {
    auto dlg = Open();
    // Nine questions: the recent quiz's eight plus the older two-note question, counted once.
    EXPECT_EQ(Text(*dlg, "questionsValue"), "9");
    EXPECT_EQ(Pixel(*dlg, 72), "white");
    // A third quiz an hour before kNow answers note 72 right; Refresh rereads the same file.
    const auto quiz = m_record.Quiz({kNow - kHourMs, 0, 1});
    m_record.Ask(quiz, {72}, {72}, kNow - kHourMs + kMinuteMs);
    dlg->Refresh();
    Settle(*dlg);
    EXPECT_EQ(Text(*dlg, "questionsValue"), "10");
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "3");
    EXPECT_EQ(Pixel(*dlg, 72), "80-100%");
}

TEST_F(StatisticsDlgTest, AHiddenWindowReadsTheAnswersRecordedMeanwhileWhenShownAgain) {
    auto dlg = Open();
    // A hidden window defers its reading, so the label keeps the old count even after Settle.
    dlg->hide();
    const auto quiz = m_record.Quiz({kNow - kHourMs, 0, 1});
    m_record.Ask(quiz, {72}, {72}, kNow - kHourMs + kMinuteMs);
    dlg->Refresh();
    Settle(*dlg);
    EXPECT_EQ(Text(*dlg, "questionsValue"), "9"); // not read while nobody looks
    // Showing the window again starts the deferred reading.
    dlg->show();
    Settle(*dlg);
    EXPECT_EQ(Text(*dlg, "questionsValue"), "10");
    EXPECT_EQ(Pixel(*dlg, 72), "80-100%");
}

// The Scale / Raga level's tab: a row per scale or raga in its naming mode, with what it has
// the same notes as; the level filter keeps that level alone.
TEST_F(StatisticsDlgTest, ScalesAndRagasHaveRowsOfTheirOwnByNameAndMode) {
    // A raga quiz (level 4, mode 0) and a scale quiz (level 5, mode 1). Kalyani is wrong at
    // attempt 1 and right at attempt 2; Major is right at attempt 1.
    const auto ragas = m_record.Quiz({kNow - kHourMs, 4, 0});
    const auto kalyani = m_record.Question(ragas, {60, 62, 64, 60}, "Kalyani");
    m_record.AnswerByName(ragas, kalyani, "Kalyani", "Shankarabharanam", 1, kNow - 50 * kMinuteMs);
    m_record.AnswerByName(ragas, kalyani, "Kalyani", "Kalyani", 2, kNow - 49 * kMinuteMs);
    const auto scales = m_record.Quiz({kNow - 30 * kMinuteMs, 5, 1});
    const auto major = m_record.Question(scales, {60, 62, 64, 60}, "Major");
    m_record.AnswerByName(scales, major, "Major", "Major", 1, kNow - 29 * kMinuteMs, 3.0);

    SStatisticsOptions options = Options();
    // scaleSameAs names the scale shown in the tooltip; an empty string leaves the tooltip empty,
    // as row 1 checks.
    options.scaleSameAs = [](const QString& name) {
        return name == "Kalyani" ? QString("Lydian") : QString();
    };
    auto dlg = Open(m_record.Path(), std::move(options));
    auto* table = dlg->findChild<QTableWidget*>("scaleTable");
    ASSERT_NE(table, nullptr);
    // Read when its tab is shown, and again at each change of the filters while it is.
    auto* tabs = dlg->findChild<QTabWidget*>("lowerTabs");
    // The table is read only while its tab is current, so the tab is switched before the rows are
    // checked.
    tabs->setCurrentWidget(table->parentWidget());
    Settle(*dlg);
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
    // Right first time counts attempt 1 only, so Kalyani shows 0 (0%) and lists the
    // Shankarabharanam answer with its count. Major had no wrong answer and shows a dash.
    const std::vector<std::string> both = {
        "Kalyani | Carnatic | 1 | 0 (0%) | 1.0 s | Shankarabharanam (1)",
        "Major | Western | 1 | 1 (100%) | 3.0 s | -"};
    EXPECT_EQ(rows(), both);
    EXPECT_EQ(table->item(0, 0)->toolTip(), "The same notes as Lydian");
    EXPECT_TRUE(table->item(1, 0)->toolTip().isEmpty());

    // Both quizzes pass the Scale / Raga level filter, so the rows and the two quizzes stay, while
    // the map shows no sounded notes.
    Choose(*dlg, "levelFilter", "Scale / Raga");
    EXPECT_EQ(rows(), both);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");
    EXPECT_EQ(Pixel(*dlg, 60), "white"); // the soundings' notes are not on the map
    Choose(*dlg, "modeFilter", "Western");
    EXPECT_EQ(rows(), std::vector<std::string>{both[1]});
    // A level with no scale question empties the table and shows noScaleLabel in its place.
    Choose(*dlg, "levelFilter", "Single Note - Mid Octave");
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(table->isHidden());
    EXPECT_FALSE(dlg->findChild<QLabel*>("noScaleLabel")->isHidden());
    // Filters changed while another tab is shown apply when this one is shown again.
    tabs->setCurrentIndex(0);
    // This change is made while the table's tab is hidden. The mode filter is still Western, so
    // only Major returns when the tab is shown again.
    Choose(*dlg, "levelFilter", "All levels");
    tabs->setCurrentWidget(table->parentWidget());
    Settle(*dlg);
    EXPECT_EQ(rows(), std::vector<std::string>{both[1]});
}

TEST(ProgressChart, ALongRecordIsDrawnAsMeansOfConsecutiveQuizzes) {
    struct SCase {
        std::size_t quizzes;
        std::size_t perPoint;
        qsizetype points;
    };
    // Points equal quizzes divided by perPoint, rounded up: kMostPoints + 1 quizzes in pairs give
    // kMostPoints / 2 + 1 points, and 1000 in fours give 250.
    const std::vector<SCase> cases = {
        {1, 1, 1},
        {CProgressChart::kMostPoints, 1, qsizetype(CProgressChart::kMostPoints)},
        {CProgressChart::kMostPoints + 1, 2, qsizetype(CProgressChart::kMostPoints / 2 + 1)},
        {1000, 4, 250},
    };
    for (const SCase& c : cases) {
        std::vector<record::SQuizPoint> points;
        // Accuracy alternates 1.0 and 0.5 and efficiency stays 0.25. A group of two or four
        // therefore averages to 75, a single quiz to 100, and efficiency is always 25.
        for (std::size_t i = 0; i < c.quizzes; ++i)
            points.push_back({kNow + std::int64_t(i) * kHourMs, i % 2 == 0 ? 1.0 : 0.5, 0.25});
        CProgressChart chart;
        chart.SetPoints(points);
        EXPECT_EQ(chart.QuizzesPerPoint(), c.perPoint) << c.quizzes;
        ASSERT_EQ(chart.AccuracySeries().count(), c.points) << c.quizzes;
        EXPECT_EQ(chart.EfficiencySeries().count(), c.points);
        EXPECT_EQ(chart.MeanSeries().count(), c.points);
        const QPointF first = chart.AccuracySeries().at(0);
        // The first point averages both y and x over its group, and the group is never larger than
        // the number of quizzes.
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
        // The title mentions the grouping only when more than one quiz makes up a point.
        const bool titled = chart.chart()->title().contains("mean of");
        EXPECT_EQ(titled, c.perPoint > 1) << chart.chart()->title().toStdString();
    }
}

TEST_F(StatisticsDlgTest, TooltipsGiveEachKeysFigures) {
    SStatisticsOptions options = Options();
    auto dlg = Open(m_record.Path(), options);
    // Carnatic spelling takes effect on the tooltips at once, without a Settle.
    dlg->SetSpelling({music::Naming::Carnatic, 0});
    CNoteMapPiano& map = Map(*dlg);
    // E[3] was asked twice in the recent quiz, right once, at two seconds per answer.
    EXPECT_EQ(map.ToolTipText(64),
              "G3[3]\nAsked: 2\nRight first time: 1 (50%)\nMean time to answer: 2.0 s");
    EXPECT_EQ(map.ToolTipText(72), "S[4]\nNot asked yet");

    const QPoint at = map.MarkCentre(64);
    // A real tooltip event at the mark centre must show the same text that ToolTipText returns.
    QHelpEvent help(QEvent::ToolTip, at, map.mapToGlobal(at));
    QCoreApplication::sendEvent(&map, &help);
    EXPECT_EQ(QToolTip::text(), map.ToolTipText(64));
    QToolTip::hideText();

    // The caller's naming reaches the confusion list too.
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));
    Settle(*dlg);
    EXPECT_EQ(Text(*dlg, "confusionTitle"), "Played instead of R2[3]:");
    EXPECT_EQ(ConfusionLines(*dlg),
              (std::vector<std::string>{"G3[3]: 2 times", "R1[3]: once", "M1[3]: once"}));
}

TEST_F(StatisticsDlgTest, AnEmptyRecordShowsHowToFillItAndAFileThatAppearsIsRead) {
    // The path in a fresh temporary directory has no file yet.
    QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    auto dlg = Open(path, Options());
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Empty);
    EXPECT_EQ(Text(*dlg, "emptyTitle"), "Nothing recorded yet.");
    EXPECT_TRUE(Text(*dlg, "emptyDetail").contains("Test | Start"));
    // Export stays disabled while there is nothing to export.
    EXPECT_FALSE(dlg->findChild<QPushButton*>("exportButton")->isEnabled());
    EXPECT_FALSE(QFile::exists(path)); // reading never creates the record

    // The main window opens its record (the file and its tables appear): still empty.
    record::CLearningRecord writer;
    // Opening the record through the writer creates the file and its tables; with no quiz the page
    // stays Empty.
    ASSERT_TRUE(writer.Open(path, kNow));
    dlg->Refresh();
    Settle(*dlg);
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Empty);

    // The first answer.
    record::SQuizStart start;
    start.startedAt = kNow - kHourMs;
    start.outputDevice = "Built-in Synthesizer";
    // One quiz with one right attempt is enough to switch to the figures page and enable export.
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
    Settle(*dlg);
    EXPECT_EQ(dlg->CurrentPage(), CStatisticsDlg::Page::Figures);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "1");
    EXPECT_TRUE(dlg->findChild<QPushButton*>("exportButton")->isEnabled());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(StatisticsDlgTest, AnUnreadableRecordShowsWhyAndWhere) {
    QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    {
        // A separately named connection stamps user_version one higher than record::kVersion, as a
        // newer writer would.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer-writer");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QString("PRAGMA user_version = %1").arg(record::kVersion + 1)));
        query.finish();
        db.close();
    }
    // removeDatabase runs after the block has destroyed the last QSqlDatabase handle, which Qt
    // needs to drop the connection without a warning.
    QSqlDatabase::removeDatabase("newer-writer");

    auto dlg = Open(path, Options());
    // The Problem page gives the cause and the file's path; export stays disabled and no message
    // box appears.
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
    // Until it goes out of scope, CDialogAnswer routes modal dialogs to this lambda, which returns
    // the result code. It also checks that the window asks through a non-native save dialog.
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
    // One click must ask exactly once.
    QTest::mouseClick(dlg->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    // Written on a thread of its own.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->IsExporting(); }, 30000));
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Lines end with CRLF, so splitting on newline leaves a carriage return on the last row and an
    // empty piece after it.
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
        // A rejected dialog ends the export quietly. The scope restores the previous runner before
        // the next answer is installed.
        CDialogAnswer cancel([](QDialog&) { return int(QDialog::Rejected); });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(m_boxes.Boxes().empty());
    }
    QTemporaryDir out;
    // A folder that does not exist makes the write fail.
    const QString target = out.filePath("missing folder/answers.csv");
    CDialogAnswer answer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(target);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->IsExporting(); }, 30000));
    // Exactly one error box, owned by the window, names the target and says the record is
    // untouched, and no file is created.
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
    Settle(*dlg);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");
}


// Each key carries its name as the window spells notes, in black or white, whichever reads on
// the key's fill; the tooltips keep the figures.

} // namespace

namespace {

// The record is read on a thread of its own: the window is there at once, its figures when
// they are read, and a newer reading's figures are never replaced by an older one's.
TEST_F(StatisticsDlgTest, TheWindowShowsAtOnceAndOnlyTheNewestFigures) {
    // Built without Open so the window's state can be seen before its first reading ends.
    auto dlg = std::make_unique<CStatisticsDlg>(m_record.Path(), Options());
    QSignalSpy shown(dlg.get(), &CStatisticsDlg::FiguresShown);
    dlg->show();
    EXPECT_TRUE(dlg->IsReading());
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "0"); // nothing read on the constructing thread
    Settle(*dlg);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "2");

    // Filters changed faster than they are read, and an answer recorded meanwhile.
    shown.clear();
    auto* level = dlg->findChild<QComboBox*>("levelFilter");
    auto* range = dlg->findChild<QComboBox*>("rangeFilter");
    // Three filter changes and a Refresh are queued before any reading finishes. Only the newest
    // reading may reach the screen, so FiguresShown fires once.
    level->setCurrentIndex(level->findText("Multi Note - Mid Octave"));
    range->setCurrentIndex(range->findText("Last 7 days"));
    level->setCurrentIndex(level->findText("All levels"));
    const auto quiz = m_record.Quiz({kNow - kHourMs, 0, 1});
    m_record.Ask(quiz, {72}, {72}, kNow - kHourMs + kMinuteMs);
    dlg->Refresh();
    Settle(*dlg);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(Text(*dlg, "quizzesValue"), "2"); // the last 7 days: yesterday's and the new one
    // The recent quiz's eight questions plus the new one; the older quiz lies outside the last
    // seven days.
    EXPECT_EQ(Text(*dlg, "questionsValue"), "9");
    EXPECT_EQ(Pixel(*dlg, 72), "80-100%");
}

// Closing the window, or the program, while the record is read: nothing crashes or hangs,
// and nothing arrives afterwards.
TEST_F(StatisticsDlgTest, ClosingTheWindowWhileItReadsIsSafe) {
    // Ten rounds. Even rounds start another reading with Refresh and let events run, so closing
    // can meet a reading in progress.
    for (int round = 0; round < 10; ++round) {
        auto dlg = std::make_unique<CStatisticsDlg>(m_record.Path(), Options());
        dlg->show();
        if (round % 2 == 0) {
            dlg->Refresh();
            QCoreApplication::processEvents();
        }
        dlg->close();
        // The window is destroyed right after close, and the events processed next are where a
        // late result would arrive.
        dlg.reset();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

} // namespace
