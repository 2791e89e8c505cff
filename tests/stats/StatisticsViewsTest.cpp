// The Statistics window's map labels, progress axes, drill plan note and named export.
#include "StatisticsDlgFixture.h"

using namespace statstest;
using namespace testsupport;

namespace {

TEST_F(StatisticsDlgTest, KeysCarryTheirNamesReadableOnLightAndDarkFills) {
    SStatisticsOptions options = Options();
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

// The lines are painted, whether few (smoothed, marked) or many (plain): the efficiency in
// its series colour and the dashed running mean in grey, at their heights across the plot.
TEST(ProgressChart, FewOrManyQuizzesTheLinesArePaintedAcrossThePlot) {
    for (const std::size_t quizzes : {std::size_t(12), std::size_t(1000)}) {
        std::vector<record::SQuizPoint> points;
        for (std::size_t i = 0; i < quizzes; ++i)
            points.push_back({kNow + std::int64_t(i) * kHourMs, 0.75, 0.25});
        CProgressChart chart;
        chart.resize(600, 320);
        chart.SetPoints(points);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        const QImage image = chart.grab().toImage();
        const QRectF plot = chart.chart()->plotArea();
        const auto rowOf = [&](double percent) {
            const QPointF scene = chart.chart()->mapToPosition(
                {points.front().startedAt * 1.0, percent},
                const_cast<QLineSeries*>(&chart.EfficiencySeries()));
            return chart.mapFromScene(scene).y();
        };
        // Columns (inside the first and last points) with the colour within 2 px of the row.
        const auto columnsWith = [&](int row, const QColor& color) {
            const int left = chart.mapFromScene(plot.topLeft()).x() + int(plot.width() * 0.06);
            const int right = chart.mapFromScene(plot.topRight()).x() - int(plot.width() * 0.06);
            int found = 0;
            for (int x = left; x < right; ++x) {
                for (int y = row - 2; y <= row + 2; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                            std::abs(c.blue() - color.blue()) < 60) {
                        ++found;
                        break;
                    }
                }
            }
            return double(found) / double(right - left);
        };
        EXPECT_GT(columnsWith(rowOf(25.0), chart.EfficiencySeries().color()), 0.9) << quizzes;
        // Dashes: the mean is seen along at least a third of the plot.
        EXPECT_GT(columnsWith(rowOf(75.0), QColor(90, 90, 90)), 0.33) << quizzes;
        // And nowhere else: the efficiency's colour does not show at the mean's height.
        EXPECT_LT(columnsWith(rowOf(75.0), chart.EfficiencySeries().color()), 0.05) << quizzes;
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
    auto dlg = Open(m_record.Path(), options);
    // Each quiz's own naming, with the Sa in force: Carnatic names count from D.
    dlg->SetSpelling({music::Naming::Western, 2});
    QTemporaryDir out;
    const QString target = out.filePath("answers.csv");
    CDialogAnswer answer([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(target);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(dlg->findChild<QPushButton*>("exportButton"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg->IsExporting(); }, 30000));
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].endsWith(",scale or raga chosen,level name,naming,question notes "
                                  "named,answer named,sung notes,sung Hz,sung cents,sung ms\r"))
        << lines[0].toStdString();
    // In the order answered: yesterday's level 0 in Western names, D answered as E ...
    // (answered on keys: the sung columns empty)
    EXPECT_TRUE(lines[2].endsWith(",Single Note - Mid Octave,Western,D[3],E[3],,,,\r"))
        << lines[2].toStdString();
    // ... then the older quiz's level 2 in Carnatic names, G and A answered as G and B.
    EXPECT_TRUE(lines[9].endsWith(",Multi Note - Mid Octave,Carnatic,M1[3] P[3],"
                                  "M1[3] D2[3],,,,\r"))
        << lines[9].toStdString();
}

} // namespace
