#pragma once
// The Statistics window's test fixture: a record of two quizzes, the window opened offscreen
// on it, and what its map's pixels look like.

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
#include <QSignalSpy>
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

namespace statstest {

using namespace testsupport;

inline const std::int64_t kNow = UtcMs(2024, 3, 20, 12);

// What a pixel of the map looks like to the learner: a key's own white or black, an
// accuracy band by its range, a mark, the selection's bar, or "other".
inline std::string Looks(const QColor& c) {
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
        // Yesterday, level 0 in Western names: C[3] always right, D[3] never (E[3] twice,
        // C#[3] and F[3] once each in its place), E[3] half the time.
        const auto recent = m_record.Quiz({kNow - kDayMs, 0, 1});
        std::int64_t at = kNow - kDayMs;
        const std::vector<std::pair<record::Notes, record::Notes>> answers = {
            {{60}, {60}}, {{62}, {64}}, {{64}, {64}}, {{62}, {64}},
            {{60}, {60}}, {{64}, {65}}, {{62}, {61}}, {{62}, {65}},
        };
        for (const auto& [asked, answer] : answers)
            m_record.Ask(recent, asked, answer, at += kMinuteMs, 2.0);
        // Twenty days ago, level 2 in Carnatic names: G[3] right, A[3] answered as B[3].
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
        Settle(*dlg);
        return dlg;
    }
    // Until the window shows the figures of its newest reading (it reads on a thread of its
    // own); the time-out only ends a test that would otherwise hang.
    static void Settle(CStatisticsDlg& dlg) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.IsReading(); }, 30000));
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
        Settle(dlg);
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

} // namespace statstest
