// The Statistics window on a record of 1,000,000 answers, measured against its targets:
// shown with its figures (each date range), an answer's added cost to the verdict with the
// window open, the longest the GUI thread is kept from its events meanwhile, and the private
// memory the window adds; what the window's first paints cost, part by part; and the whole
// record exported as CSV from the window. Prints each figure beside its target; the one-time
// upgrade of the record to the summaries' version is printed when the record is made (and
// remembered).
#include "PaintParts.h"

#include "platform/DialogRunner.h"
#include "record/LearningRecord.h"
#include "record/StatisticsQuery.h"
#include "stats/IntonationChart.h"
#include "stats/NoteMapPiano.h"
#include "stats/StatisticsDlg.h"
#include "support/EventTimingApplication.h"
#include "support/GapWatch.h"
#include "support/PaintCounter.h"
#include "support/YearsRecord.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using bench::CGapWatch;
using bench::CPaintCounter;
// A fixed clock for every window and read below, so each date range covers the same answers on
// every run rather than shifting with the wall clock.
constexpr std::int64_t kMillionNow = bench::kYearsEnd;

// Private memory (proportional, shared memory left out) in MB.
double PrivateMb() {
    // Linux's per-process summary of the mappings; when it cannot be opened the function returns
    // -1 instead of a size.
    QFile rollup("/proc/self/smaps_rollup");
    if (!rollup.open(QIODevice::ReadOnly))
        return -1.0;
    double pss = 0.0;
    double shmem = 0.0;
    // A line reads like "Pss:   204800 kB"; simplified() collapses the runs of spaces, so split('
    // ') yields the name, the number in kB and the unit.
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 2 && words[0] == "Pss:")
            pss = words[1].toDouble();
        // The shared part is read separately so it can be taken out of the proportional total.
        if (words.size() >= 2 && words[0] == "Pss_Shmem:")
            shmem = words[1].toDouble();
    }
    // kB to MB after removing the shared part, e.g. Pss 204800 kB less Pss_Shmem 2048 kB gives
    // 202752 / 1024 = 198 MB.
    return (pss - shmem) / 1024.0;
}

// The window's clock is pinned to kMillionNow, and every instant gets a one-hour UTC offset (3600
// s), the same offset the direct reads put in their filters.
SStatisticsOptions Options() {
    SStatisticsOptions options;
    options.nowMs = [] { return kMillionNow; };
    options.utcOffset = [](std::int64_t) { return 3600; };
    return options;
}

// Takes a copy so sorting leaves the caller's samples alone; with 5 samples it returns index 2,
// the true middle, with 40 it returns index 20, the upper of the two middle ones; empty gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
double Max(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Fixed widths keep the figures in columns; an empty target leaves only the word "target".
void Row(const char* what, double value, const char* unit, const char* target) {
    std::printf("%-58s %10.2f %-3s  target %s\n", what, value, unit, target);
}

// Waits, serving events, until the window shows its newest figures painted.
void WaitShown(CStatisticsDlg& dlg, CPaintCounter& paints) {
    // The read finishing is not enough: the note map is then asked to repaint, and the wait lasts
    // until a paint arrives after that request, so the time includes painting the newest figures.
    while (dlg.IsReading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    // Counted before update() so that only paints after the request end the wait.
    const int before = paints.Paints();
    dlg.findChild<CNoteMapPiano*>("noteMap")->update();
    while (paints.Paints() == before)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object exists, since Qt chooses its platform plugin when
    // the application is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CEventTimingApplication app(argc, argv);
    // The record's size: a million answers unless told (--answers=N, e.g. for a quick run).
    int answers = 1'000'000;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith("--answers="))
            answers = std::max(1, arg.mid(10).toInt());
    }
    QString error;
    const bench::SYearsRecord million = bench::YearsRecord(answers, &error);
    // An empty path means the record could not be made; error then holds the reason.
    if (million.path.isEmpty()) {
        std::fprintf(stderr, "the record could not be made: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    // The runs below write answers into the record, so they work on a copy in a fresh temporary
    // directory and leave the cached record untouched.
    if (!QFile::copy(million.path, path))
        return 1;
    std::printf("record: %lld answers, %s\n", million.answers,
                million.madeNow ? "made in this run" : "from the cache");
    if (million.upgradeMs >= 0)
        Row("one-time upgrade to the summaries (from version 3)", million.upgradeMs, "ms",
            "(once, at the first start)");

    // Each read alone, on the worker's side (median of 5).
    for (const auto range : {record::DateRange::All, record::DateRange::Last30Days,
                             record::DateRange::Last7Days}) {
        record::SFilter filter;
        filter.range = range;
        filter.now = kMillionNow;
        filter.utcOffset = 3600;
        record::CStatisticsQuery query(path);
        // The lambdas capture query and filter by reference; they are only called within this
        // iteration, while both still exist.
        const std::pair<const char*, std::function<void()>> reads[] = {
            {"notes", [&] { query.NoteFigures(filter); }},
            {"confusions", [&] { query.Confusions(66, filter); }},
            {"progress", [&] { query.Progress(filter); }},
            {"totals", [&] { query.Totals(filter); }},
            {"scales", [&] { query.ScaleFigures(filter); }},
        };
        std::printf("reads, range %d:", int(range));
        for (const auto& [name, read] : reads) {
            std::vector<double> samples;
            // Five rounds per read; later rounds may meet caches warmed by the first, and the
            // median is the third fastest.
            for (int round = 0; round < 5; ++round) {
                QElapsedTimer timer;
                timer.start();
                read();
                samples.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            std::printf(" %s %.1f ms", name, Median(samples));
        }
        std::printf("\n");
    }

    // Qt's own cost of a first window (fonts, styles, the chart's theme) apart from the
    // record's: a window on an empty record first.
    const double memoryAtStart = PrivateMb();
    {
        // A path with no file behind it, so the one-time costs of a first window are paid here and
        // kept out of the windows measured below.
        CStatisticsDlg dlg(dir.filePath("none.sqlite"), Options());
        dlg.show();
        while (dlg.IsReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::processEvents();
    }
    // Lets whatever the destroyed window left queued run before the gap watch starts.
    QCoreApplication::processEvents();
    CGapWatch gaps;
    // The floor: the same watch for 1.5 s with nothing else to do. On a loaded machine the
    // thread waits for a core now and then, and every gap below includes such waits.
    {
        gaps.Start();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        gaps.Stop();
        Row("longest GUI-thread gap with nothing to do (this machine's floor)", gaps.Longest(),
            "ms", "");
        // Cleared so the floor's longest gap is not counted in the windows below.
        gaps.Reset();
    }
    // The result is dropped; the next call returns the longest single event of the windows shown
    // from here on.
    app.TakeLongestMs();
    // Baseline taken after Qt's own costs, so the growth rows measure only what the record's
    // windows add.
    const double memoryBefore = PrivateMb();
    std::vector<double> constructed;
    double memoryShown = 0.0;
    // The first string of each pair must match an item of the range box exactly, since it is
    // looked up with findText.
    const std::pair<const char*, const char*> ranges[] = {
        {"All time", "window shown with figures, all time (median of 5)"},
        {"Last 30 days", "window shown with figures, last 30 days (median of 5)"},
        {"Last 7 days", "window shown with figures, last 7 days (median of 5)"}};
    CPaintParts paintParts;
    // Three ranges times five rounds gives fifteen windows; constructed gathers the construction
    // times of all fifteen.
    for (const auto& [range, label] : ranges) {
        std::vector<double> shown;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            // Started before construction, so the shown time includes building the window.
            timer.start();
            CStatisticsDlg dlg(path, Options());
            auto* box = dlg.findChild<QComboBox*>("rangeFilter");
            box->setCurrentIndex(box->findText(range));
            constructed.push_back(double(timer.nsecsElapsed()) / 1e6);
            paintParts.Watch(&dlg);
            // The observer captures paintParts by reference and is cleared at the end of each
            // round, before the window is destroyed.
            app.SetObserver([&](const bench::SEventTimes& event) { paintParts.Event(event); });
            QObject::connect(&dlg, &CStatisticsDlg::FiguresShown, [&] { paintParts.Figures(); });
            // From here on the GUI thread serves its events while the record is read.
            gaps.Start();
            // Declared after dlg, so it is destroyed first at the end of the round.
            CPaintCounter paints;
            dlg.findChild<CNoteMapPiano*>("noteMap")->installEventFilter(&paints);
            dlg.show();
            WaitShown(dlg, paints);
            shown.push_back(double(timer.nsecsElapsed()) / 1e6);
            gaps.Stop();
            // A window that showed any other page would otherwise be timed as a success, so the
            // run ends with 1.
            if (dlg.CurrentPage() != CStatisticsDlg::Page::Figures) {
                std::fprintf(stderr, "the window did not show the figures\n");
                return 1;
            }
            // Keeps the peak over all fifteen open windows.
            memoryShown = std::max(memoryShown, PrivateMb());
            app.SetObserver({});
            paintParts.Watch(nullptr);
        }
        Row(label, Median(shown), "ms", "<= 100 ms");
    }
    // The Intonation tab on show as the window opens: its figures read with the rest.
    for (const char* range : {"All time", "Last 30 days", "Last 7 days"}) {
        std::vector<double> shown;
        std::size_t notes = 0;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            CStatisticsDlg dlg(path, Options());
            auto* box = dlg.findChild<QComboBox*>("rangeFilter");
            box->setCurrentIndex(box->findText(range));
            auto* chart = dlg.findChild<CIntonationChart*>("intonationChart");
            auto* tabs = dlg.findChild<QTabWidget*>("lowerTabs");
            // The Intonation tab is made current before show(), so its figures are read with the
            // rest rather than on a later tab switch.
            tabs->setCurrentWidget(chart->parentWidget());
            dlg.show();
            while (dlg.IsReading() || chart->Figures().empty())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            shown.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The count of the last round is the one printed.
            notes = chart->Figures().size();
        }
        Row(qPrintable(QString("window shown with the Intonation tab's figures, %1, %2 notes"
                               " (median of 5)")
                           .arg(QString(range).toLower())
                           .arg(notes)),
            Median(shown), "ms", "<= 100 ms");
    }
    {
        // The read alone, as the worker makes it.
        record::CStatisticsQuery query(path);
        std::printf("Intonation reads (median of 5):");
        for (const record::DateRange range :
             {record::DateRange::All, record::DateRange::Last30Days, record::DateRange::Last7Days}) {
            record::SFilter filter;
            filter.now = kMillionNow;
            filter.range = range;
            std::vector<double> reads;
            for (int round = 0; round < 5; ++round) {
                QElapsedTimer timer;
                timer.start();
                // Both reads are timed together as one sample.
                const auto figures = query.Intonation(filter);
                const auto checks = query.SaChecks(filter);
                reads.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            std::printf(" range %d %.1f ms", int(range), Median(reads));
        }
        std::printf("\n");
    }
    PrintPaint("first whole paint of the window, on show", paintParts.Firsts(), 0.3);
    PrintPaint("first paint with the figures", paintParts.FirstsWithFigures(), 0.3);
    std::printf("longest GUI-thread events of the windows above, by CPU time:\n");
    PrintLongest(paintParts.Longest(), 0.3);

    // Answers as the main window records them: the write, then the window told.
    record::CLearningRecord writer;
    if (!writer.Open(path, kMillionNow)) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.Problem()));
        return 1;
    }
    writer.FinishCheck();
    // An empty result ends the run with 1.
    const auto quiz = writer.BeginQuiz({kMillionNow - 60'000, 3600, 0, 1, 0, "Built-in Synthesizer", 40});
    if (!quiz)
        return 1;
    int number = 0;
    // Each call adds question number ++number with note 48 + number % 37 and an attempt whose note
    // is one higher, e.g. number 1 gives 49 and 50; only AddAttempt and after() are timed, not
    // AddQuestion.
    auto answer = [&](auto&& after) {
        const auto question = writer.AddQuestion(*quiz, ++number, {48 + number % 37});
        record::SAttempt attempt{*question, 1, kMillionNow - 50'000 + number, {48 + number % 37},
                                 {49 + number % 37}, false, 0, 0, 2.0};
        QElapsedTimer timer;
        timer.start();
        writer.AddAttempt(*quiz, attempt, {"Score", 0, 0.5, 0.5});
        after();
        return double(timer.nsecsElapsed()) / 1e6;
    };
    // Forty answers with no window open, the baseline that the open-window cost is measured
    // against.
    std::vector<double> closed;
    for (int i = 0; i < 40; ++i)
        closed.push_back(answer([] {}));
    std::vector<double> open;
    std::vector<double> updated;
    {
        CStatisticsDlg dlg(path, Options());
        CPaintCounter paints;
        dlg.findChild<CNoteMapPiano*>("noteMap")->installEventFilter(&paints);
        dlg.show();
        WaitShown(dlg, paints);
        // The watch has been stopped since the fifteen windows above, so this is still their
        // longest gap, not this window's.
        const double loading = gaps.Longest();
        // Covers every event since the dropped call, so the Intonation windows and this window are
        // included.
        const double loadingEvent = app.TakeLongestMs();
        Row("window constructed, before any read (median)", Median(constructed), "ms", "");
        Row("longest GUI-thread gap from show to figures painted", loading, "ms", "<= 16 ms");
        Row("longest single GUI-thread event from show to figures painted", loadingEvent, "ms",
            "<= 16 ms");
        gaps.Reset();
        gaps.Start();
        for (int i = 0; i < 40; ++i) {
            QElapsedTimer timer;
            timer.start();
            // open is the write plus telling the window; updated adds the wait until the new
            // figures are painted.
            open.push_back(answer([&] { dlg.Refresh(); }));
            WaitShown(dlg, paints);
            updated.push_back(double(timer.nsecsElapsed()) / 1e6);
            // A learner's next answer comes seconds later.
            QElapsedTimer pause;
            pause.start();
            // Twenty milliseconds of serving events between answers, so each refresh gets time to
            // finish while the gaps are still watched.
            while (pause.elapsed() < 20)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        gaps.Stop();
    }
    const double refreshEvent = app.TakeLongestMs();
    const double refreshGap = gaps.Longest();
    const double memoryClosed = PrivateMb();
    // The whole record exported as CSV from the window, as the learner does it; the file
    // dialog answered with a path at once.
    double exportMs = 0.0;
    double exportGap = 0.0;
    double exportEvent = 0.0;
    CPaintParts exportParts;
    {
        CStatisticsDlg dlg(path, Options());
        CPaintCounter paints;
        dlg.findChild<CNoteMapPiano*>("noteMap")->installEventFilter(&paints);
        dlg.show();
        WaitShown(dlg, paints);
        const QString csv = dir.filePath("export.csv");
        // The replaced runner is kept in before and restored once the export is over; the
        // replacement treats the dialog as a QFileDialog, selects the CSV path and accepts it
        // without showing anything.
        const platform::DialogRunner before = platform::SetDialogRunner([&](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(csv);
            return int(QDialog::Accepted);
        });
        // Dropped so that exportEvent holds only the events from the click onward.
        app.TakeLongestMs();
        gaps.Reset();
        gaps.Start();
        exportParts.Watch(&dlg);
        app.SetObserver([&](const bench::SEventTimes& event) { exportParts.Event(event); });
        QElapsedTimer timer;
        timer.start();
        dlg.findChild<QPushButton*>("exportButton")->click();
        while (dlg.IsExporting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        exportMs = double(timer.nsecsElapsed()) / 1e6;
        gaps.Stop();
        exportGap = gaps.Longest();
        exportEvent = app.TakeLongestMs();
        app.SetObserver({});
        exportParts.Watch(nullptr);
        platform::SetDialogRunner(before);
        // A missing file reports size 0 as well, so both a missing and an empty export end the run
        // with 1.
        if (QFile(csv).size() <= 0) {
            std::fprintf(stderr, "the export wrote nothing to %s\n", qPrintable(csv));
            return 1;
        }
    }
    Row("answer written, window closed (median)", Median(closed), "ms", "");
    Row("answer written and window told, window open (median)", Median(open), "ms", "");
    // The difference of two medians, e.g. 6.0 ms open less 2.5 ms closed gives 3.5 ms added.
    Row("answer's added cost with the window open (median)", Median(open) - Median(closed), "ms",
        "< 20 ms");
    // The slowest of the forty open-window answers against the closed median, so a single slow
    // refresh shows here even when the median is low.
    Row("answer's added cost with the window open (worst of 40)", Max(open) - Median(closed),
        "ms", "< 20 ms");
    Row("answer to its figures shown in the open window (median)", Median(updated), "ms",
        "(off the GUI thread)");
    Row("longest GUI-thread gap while answers refresh the window", refreshGap, "ms",
        "<= 16 ms");
    Row("longest single GUI-thread event while answers refresh the window", refreshEvent, "ms",
        "<= 16 ms");
    Row("CSV export of the whole record, from the click to written", exportMs, "ms", "");
    Row("longest GUI-thread gap during the export", exportGap, "ms", "<= 16 ms");
    Row("longest single GUI-thread event during the export", exportEvent, "ms", "<= 16 ms");
    // The first entry's CPU time is printed, and an empty list gives 0.
    Row("... the longest by the GUI thread's CPU time",
        exportParts.Longest().empty() ? 0.0 : exportParts.Longest().front().cpuMs, "ms",
        "<= 16 ms");
    // Growth up to the baseline, which is only the empty-record window, since the baseline was
    // taken right after it.
    Row("private memory, first window on an empty record (Qt's own)",
        memoryBefore - memoryAtStart, "MB", "");
    Row("private memory growth, window shown on the record", memoryShown - memoryBefore, "MB",
        "< 10 MB");
    Row("private memory growth, after the windows closed", memoryClosed - memoryBefore, "MB",
        "< 10 MB");
    // Measured now, after the export window has closed as well.
    Row("private memory growth, after the export too", PrivateMb() - memoryBefore, "MB",
        "< 10 MB");
    return 0;
}
