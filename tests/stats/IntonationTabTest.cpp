// The Statistics window's Intonation tab offscreen on a real record: each note's line, the
// chart's bars read back from its pixels, the date filter, the svaras' names, what a screen
// reader is told, the empty state, and the tab read when it is shown whatever came before.
#include "stats/IntonationChart.h"
#include "stats/IntonationTexts.h"
#include "tests/stats/StatisticsDlgFixture.h"

#include <QTabBar>

namespace statstest {

namespace {

class IntonationTabTest : public StatisticsDlgTest {
protected:
    // Yesterday G[3] sung three times flat and E[3] twice sharp; twenty days ago C[3] once.
    void SingSome() {
        const auto recent = m_record.Quiz({kNow - kDayMs + kHourMs, 1, 1});
        std::int64_t at = kNow - kDayMs + kHourMs;
        for (const auto& [note, cents] : std::vector<std::pair<int, double>>{
                 {67, -10.0}, {64, 5.0}, {67, -14.0}, {64, 7.0}, {67, -18.0}}) {
            const auto question = m_record.Question(recent, {note});
            record::SAttempt attempt{question, 1, at += kMinuteMs, {note}, {note}, true, 0, 0, 1.0};
            attempt.sung = {{note, 392.0, cents, 450}};
            ASSERT_TRUE(m_record.Record().AddAttempt(recent, attempt, {}));
        }
        const auto older = m_record.Quiz({kNow - 20 * kDayMs + kHourMs, 1, 1});
        const auto question = m_record.Question(older, {60});
        record::SAttempt attempt{question, 1, kNow - 20 * kDayMs + 2 * kHourMs, {60}, {60}, true,
                                 0,        0, 1.0};
        attempt.sung = {{60, 257.0, -30.0, 800}};
        ASSERT_TRUE(m_record.Record().AddAttempt(older, attempt, {}));
        ASSERT_TRUE(m_record.Record().AddSaCheck({kNow - kDayMs, 0, 48, 4.0, 6.0, 2.0, 5000}));
    }

    static void ShowTab(CStatisticsDlg& dlg) {
        auto* tabs = dlg.findChild<QTabWidget*>("lowerTabs");
        const int index = tabs->indexOf(Chart(dlg).parentWidget());
        ASSERT_GE(index, 0);
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
        Settle(dlg);
    }
    static CIntonationChart& Chart(CStatisticsDlg& dlg) {
        return *dlg.findChild<CIntonationChart*>("intonationChart");
    }
    // What the chart shows at a note's column, a few cents' worth above and below its line.
    static std::pair<QRgb, QRgb> AboveAndBelow(CStatisticsDlg& dlg, std::size_t column) {
        CIntonationChart& chart = Chart(dlg);
        const QImage image = chart.grab().toImage();
        // Inside the bar, outside the whisker's caps, which reach a quarter of its width.
        const int x = chart.ColumnCenter(column) - chart.BarWidth() * 3 / 8;
        return {image.pixel(x, chart.YOf(4.0)), image.pixel(x, chart.YOf(-4.0))};
    }
};

TEST_F(IntonationTabTest, EachNoteSungIsShownInWordsAndAsABar) {
    SingSome();
    auto dlg = Open();
    ShowTab(*dlg);
    EXPECT_EQ(Text(*dlg, "intonationLines").toStdString(),
              "C[3]: 30 cents flat on average over 1 note, spread 0 cents\n"
              "E[3]: 6 cents sharp on average over 2 notes, spread 1 cent\n"
              "G[3]: 14 cents flat on average over 3 notes, spread 3.3 cents");
    EXPECT_EQ(Text(*dlg, "saChecks").toStdString(),
              "Sa checked once. The last: 4 cents sharp on average, spread 6 cents, drifting 2 "
              "cents up.");
    EXPECT_TRUE(dlg->findChild<QLabel*>("noSungLabel")->isHidden());

    // Flat notes' bars hang below the line, sharp ones stand above it, each in its colour.
    struct SColumn {
        std::size_t column;
        QRgb above;
        QRgb below;
    };
    const QRgb base = Chart(*dlg).palette().base().color().rgb();
    for (const SColumn& c : {SColumn{0, base, CIntonationChart::kFlatColor},
                             SColumn{1, CIntonationChart::kSharpColor, base},
                             SColumn{2, base, CIntonationChart::kFlatColor}}) {
        SCOPED_TRACE(c.column);
        const auto [above, below] = AboveAndBelow(*dlg, c.column);
        EXPECT_EQ(QColor(above).name().toStdString(), QColor(c.above).name().toStdString());
        EXPECT_EQ(QColor(below).name().toStdString(), QColor(c.below).name().toStdString());
    }

    // The last week: C[3], sung twenty days ago, goes from the words and from the chart.
    Choose(*dlg, "rangeFilter", "Last 7 days");
    EXPECT_EQ(Text(*dlg, "intonationLines").toStdString(),
              "E[3]: 6 cents sharp on average over 2 notes, spread 1 cent\n"
              "G[3]: 14 cents flat on average over 3 notes, spread 3.3 cents");
    ASSERT_EQ(Chart(*dlg).Figures().size(), 2u);
    EXPECT_EQ(QColor(AboveAndBelow(*dlg, 0).first).name(),
              QColor(CIntonationChart::kSharpColor).name());

    // In Carnatic naming, the svaras above Sa.
    dlg->SetSpelling({music::Naming::Carnatic, 0});
    EXPECT_TRUE(Text(*dlg, "intonationLines").contains("P[3]: 14 cents flat"))
        << Text(*dlg, "intonationLines").toStdString();
}

// A screen reader is told the chart by name and in words, without the brackets it would read.
TEST_F(IntonationTabTest, TheChartIsNamedAndDescribed) {
    SingSome();
    auto dlg = Open();
    ShowTab(*dlg);
    const CIntonationChart& chart = Chart(*dlg);
    EXPECT_EQ(chart.accessibleName(), "Intonation");
    const QString description = chart.accessibleDescription();
    EXPECT_TRUE(description.contains("G 3: 14 cents flat on average over 3 notes, spread 3.3 "
                                     "cents."))
        << description.toStdString();
    EXPECT_FALSE(description.contains('[')) << description.toStdString();
}

// Nothing sung: the tab says what to do, and draws no empty chart.
TEST_F(IntonationTabTest, WithoutSungNotesTheTabSaysWhatToDo) {
    auto dlg = Open();
    ShowTab(*dlg);
    auto* none = dlg->findChild<QLabel*>("noSungLabel");
    EXPECT_FALSE(none->isHidden());
    EXPECT_TRUE(none->text().startsWith("Sing your answers to see your intonation here"));
    EXPECT_TRUE(Chart(*dlg).isHidden());
    EXPECT_TRUE(dlg->findChild<QLabel*>("saChecks")->isHidden());
}

// A key clicked before the tab is shown reads its confusions only: the intonation is still
// read once the tab comes to the front.
TEST_F(IntonationTabTest, TheTabIsReadWhenShownAfterAnotherReading) {
    SingSome();
    auto dlg = Open();
    CNoteMapPiano& map = Map(*dlg);
    QTest::mouseClick(&map, Qt::LeftButton, {}, map.MarkCentre(62));
    Settle(*dlg);
    ShowTab(*dlg);
    EXPECT_EQ(Chart(*dlg).Figures().size(), 3u);
    EXPECT_TRUE(dlg->findChild<QLabel*>("noSungLabel")->isHidden());
}

} // namespace

} // namespace statstest

// The words of the tab: offsets without trailing zeros, a cent and a note in the singular.
TEST(IntonationTexts, OffsetsAreWrittenAsTheyAreSaid) {
    struct SCase {
        record::SIntonationFigures figures;
        const char* line;
    };
    const SCase cases[] = {
        {{67, 40, -14.0, 9.04}, "G[3]: 14 cents flat on average over 40 notes, spread 9 cents"},
        {{67, 1, 0.96, 0.0}, "G[3]: 1 cent sharp on average over 1 note, spread 0 cents"},
        {{67, 3, 12.25, 1.0}, "G[3]: 12.3 cents sharp on average over 3 notes, spread 1 cent"},
        {{67, 2, -0.04, 0.5}, "G[3]: in tune on average over 2 notes, spread 0.5 cents"},
        {{67, 2, 0.04, 0.5}, "G[3]: in tune on average over 2 notes, spread 0.5 cents"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(stats::IntonationLine("G[3]", c.figures).toStdString(), c.line);
    EXPECT_EQ(stats::SaChecksText({}), "");
}
