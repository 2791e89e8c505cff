// How long the Statistics window takes to open on a record of 100,000 answers (its target is
// 200 ms: constructed, read with the widest filters, shown and painted with its figures), and
// each of the record's reads alone. The record is generated once, before anything is
// measured, straight into the record's own tables.
#include "record/RecordSchema.h"
#include "record/StatisticsQuery.h"
#include "stats/NoteMapPiano.h"
#include "stats/ProgressChart.h"
#include "stats/StatisticsDlg.h"
#include "support/PaintCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr int kQuizzes = 8000;
constexpr int kQuestionsPerQuiz = 10;
// With 10 questions per quiz, q * 10 + n covers 1 to 80,000 exactly once. Every fourth of those is
// retried, giving 20,000 second tries and 100,000 attempts in all.
constexpr int kRetryEvery = 4; // one first try in four is wrong and retried
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kNow = 1'710'936'000'000; // 2024-03-20 12:00 UTC

// Any failed statement ends the process, since benchmarks on a partly generated record would
// measure the wrong thing.
void Check(bool ok, const QSqlQuery& query) {
    if (!ok) {
        std::fprintf(stderr, "generating the record failed: %s\n",
                     qPrintable(query.lastError().text()));
        std::exit(1);
    }
}

// 8,000 quizzes over 400 days, all four levels of notes and both naming modes, 80,000
// questions (three notes at the multi-note levels), 100,000 answers. One quiz in ten is of
// the Scale / Raga level instead, asking six ragas or scales by name.
class CLargeRecord {
public:
    // m_path is initialised from m_dir, which works only because m_dir is declared first and so is
    // constructed first. The temporary directory, and the record in it, is removed when the object
    // is destroyed.
    CLargeRecord() : m_path(m_dir.filePath("learning-record.sqlite")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-generator");
            db.setDatabaseName(m_path);
            if (!db.open())
                std::exit(1);
            QSqlQuery pragma(db);
            Check(pragma.exec("PRAGMA journal_mode = WAL"), pragma);
            pragma.finish(); // its row read would keep the transaction below from committing
            QString error;
            // Brings the empty file to the current schema before rows are inserted straight into
            // its tables.
            if (record::Migrate(db, &error) != record::MigrationResult::Current) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                std::exit(1);
            }
            Generate(db);
            db.close();
        }
        // Reached only after db has been closed and destroyed, so no handle still refers to the
        // connection.
        QSqlDatabase::removeDatabase("bench-generator");
    }

    const QString& Path() const { return m_path; }
    int Attempts() const { return m_attempts; }

private:
    void Generate(QSqlDatabase& db) {
        // The fixed seed makes every run generate the same notes and slips, so timings compare
        // across runs.
        std::mt19937 random(20240320);
        std::uniform_int_distribution<int> note(48, 84);
        std::uniform_int_distribution<int> slip(-2, 2);
        QSqlQuery begin(db);
        // A single transaction wraps every insert and is committed at the end.
        Check(begin.exec("BEGIN"), begin);
        QSqlQuery quiz(db);
        quiz.prepare("INSERT INTO quizzes(started_at, utc_offset, ended_at, level, mode,"
                     " instrument, output_device, questions, score_line, score, accuracy,"
                     " efficiency) VALUES(?, 3600, ?, ?, ?, 0, 'Built-in Synthesizer', ?, '', ?,"
                     " ?, ?)");
        QSqlQuery question(db);
        question.prepare("INSERT INTO questions(quiz_id, number, notes, name) VALUES(?, ?, ?, ?)");
        QSqlQuery attempt(db);
        attempt.prepare("INSERT INTO attempts(question_id, attempt, answered_at, answer, right,"
                        " replays, retries, seconds, answer_name) VALUES(?, ?, ?, ?, ?, 0, ?, ?,"
                        " ?)");
        const QStringList names[] = {
            {"Kanakangi", "Shankarabharanam", "Kalyani", "Mohanam", "Hindolam", "Abhogi"},
            {"Major", "Natural Minor", "Dorian", "Lydian", "Blues", "Whole Tone"}};
        QSqlQuery attemptNote(db);
        attemptNote.prepare(
            "INSERT INTO attempt_notes(attempt_id, position, asked, played) VALUES(?, ?, ?, ?)");

        for (int q = 0; q < kQuizzes; ++q) {
            // Quizzes are 400 * kDayMs / 8000 = 4,320,000 ms apart: q = 0 starts 400 days before
            // kNow and the last quiz starts 4,320,000 ms before it.
            const std::int64_t started = kNow - (kQuizzes - q) * (400 * kDayMs / kQuizzes);
            // Every tenth quiz is a scale or raga quiz with eight notes, at level 4 for mode 0 and
            // level 5 for mode 1. The others cycle through levels 0 to 3, with three notes from
            // level 2 up, and the mode switches every four quizzes.
            const bool scales = q % 10 == 9;
            const int mode = (q / 4) % 2;
            const int level = scales ? 4 + mode : q % 4;
            const int notes = scales ? 8 : level >= 2 ? 3 : 1;
            int right = 0;
            quiz.addBindValue(qint64(started));
            quiz.addBindValue(qint64(started + 10 * 60 * 1000));
            quiz.addBindValue(level);
            quiz.addBindValue(mode);
            quiz.addBindValue(kQuestionsPerQuiz);
            quiz.addBindValue(0);
            quiz.addBindValue(double(q % 10) / 10.0);
            quiz.addBindValue(double(q % 7) / 7.0);
            Check(quiz.exec(), quiz);
            // The new row's id links the questions below to this quiz, as questionId and attemptId
            // do further down.
            const qint64 quizId = quiz.lastInsertId().toLongLong();
            for (int n = 1; n <= kQuestionsPerQuiz; ++n) {
                std::vector<int> asked;
                for (int i = 0; i < notes; ++i)
                    asked.push_back(note(random));
                QStringList askedText;
                for (int a : asked)
                    askedText << QString::number(a);
                question.addBindValue(quizId);
                question.addBindValue(n);
                question.addBindValue(askedText.join(' '));
                const QString name = names[mode][n % 6];
                // Only scale quizzes store a name; the null QString variant binds NULL for the
                // rest.
                question.addBindValue(scales ? QVariant(name)
                                             : QVariant(QMetaType::fromType<QString>()));
                Check(question.exec(), question);
                const qint64 questionId = question.lastInsertId().toLongLong();
                // For example, q = 0 retries n = 4 and n = 8, and q = 1 retries n = 2, 6 and 10.
                const bool retried = (q * kQuestionsPerQuiz + n) % kRetryEvery == 0;
                for (int tryNumber = 1; tryNumber <= (retried ? 2 : 1); ++tryNumber) {
                    const bool wrong = retried && tryNumber == 1;
                    std::vector<int> played = asked;
                    if (wrong)
                        played.back() += slip(random) == 0 ? 1 : slip(random) | 1;
                    QStringList playedText;
                    for (int p : played)
                        playedText << QString::number(p);
                    attempt.addBindValue(questionId);
                    attempt.addBindValue(tryNumber);
                    // Question n, try t is answered at started + (2n + t) * 20,000 ms. For n = 1
                    // that is 60,000 and 80,000; for n = 10 it is at most 440,000, which stays
                    // inside the quiz's ten minutes and always increases.
                    attempt.addBindValue(qint64(started + (n * 2 + tryNumber) * 20'000));
                    attempt.addBindValue(playedText.join(' '));
                    attempt.addBindValue(wrong ? 0 : 1);
                    attempt.addBindValue(tryNumber - 1);
                    attempt.addBindValue(1.0 + (n % 5) * 0.5);
                    // A wrong scale answer names the next entry in the list, so its name differs
                    // from the question's.
                    attempt.addBindValue(!scales
                                             ? QVariant(QMetaType::fromType<QString>())
                                             : QVariant(wrong ? names[mode][(n + 1) % 6] : name));
                    Check(attempt.exec(), attempt);
                    const qint64 attemptId = attempt.lastInsertId().toLongLong();
                    ++m_attempts;
                    right += wrong ? 0 : 1;
                    // A scale or raga is judged by name, not note by note.
                    for (int i = 0; i < (scales ? 0 : notes); ++i) {
                        attemptNote.addBindValue(attemptId);
                        attemptNote.addBindValue(i);
                        attemptNote.addBindValue(asked[std::size_t(i)]);
                        attemptNote.addBindValue(played[std::size_t(i)]);
                        Check(attemptNote.exec(), attemptNote);
                    }
                }
            }
        }
        QSqlQuery commit(db);
        Check(commit.exec("COMMIT"), commit);
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_attempts = 0;
};

// Built on the first call and kept until exit; main calls it before any benchmark, so generation
// is never timed.
const CLargeRecord& Record() {
    static const CLargeRecord record;
    return record;
}

// A fixed clock and offset make the window's date filters see the record as generated around kNow.
SStatisticsOptions Options() {
    SStatisticsOptions options;
    options.nowMs = [] { return kNow; };
    options.utcOffset = [](std::int64_t) { return 3600; };
    return options;
}

// The benchmark's first argument selects the date range, and now and the offset match the
// generated record.
record::SFilter Filter(const benchmark::State& state) {
    record::SFilter filter;
    filter.range = record::DateRange(state.range(0));
    filter.now = kNow;
    filter.utcOffset = 3600;
    return filter;
}

// Manual time covers construction, the read and the painting, but not the window's destruction at
// the end of each iteration.
void BM_OpenWindow(benchmark::State& state) {
    const QString path = Record().Path();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        CStatisticsDlg dlg(path, Options());
        bench::CPaintCounter mapPaints;
        bench::CPaintCounter chartPaints;
        dlg.findChild<CNoteMapPiano*>("noteMap")->installEventFilter(&mapPaints);
        dlg.findChild<CProgressChart*>("progressChart")
            ->viewport()
            ->installEventFilter(&chartPaints);
        dlg.show();
        // The figures are read on a thread of their own: until they are shown and painted.
        while (dlg.IsReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const int painted = mapPaints.Paints();
        // Forces one more note-map paint after the read ends. The loop below then waits for it,
        // and for at least one chart paint, so the time includes painting the figures.
        dlg.findChild<CNoteMapPiano*>("noteMap")->update();
        while (mapPaints.Paints() == painted || chartPaints.Paints() == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (dlg.CurrentPage() != CStatisticsDlg::Page::Figures)
            state.SkipWithError("the window did not show the record's figures");
    }
    state.counters["attempts"] = Record().Attempts();
}
BENCHMARK(BM_OpenWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The window is shown once, outside the loop, so each iteration times only a refresh and its read.
void BM_Refresh(benchmark::State& state) {
    CStatisticsDlg dlg(Record().Path(), Options());
    dlg.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        dlg.Refresh(); // until the figures read again are shown
        while (dlg.IsReading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

// Each query benchmark below runs once over all records and once over the last 30 days, reusing
// one query object.
void BM_NoteFigures(benchmark::State& state) {
    record::CStatisticsQuery query(Record().Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.NoteFigures(Filter(state)));
}
BENCHMARK(BM_NoteFigures)
    ->ArgName("range")
    ->Arg(int(record::DateRange::All))
    ->Arg(int(record::DateRange::Last30Days))
    ->Unit(benchmark::kMillisecond);

void BM_Confusions(benchmark::State& state) {
    record::CStatisticsQuery query(Record().Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.Confusions(66, Filter(state)));
}
BENCHMARK(BM_Confusions)
    ->ArgName("range")
    ->Arg(int(record::DateRange::All))
    ->Arg(int(record::DateRange::Last30Days))
    ->Unit(benchmark::kMillisecond);

void BM_Progress(benchmark::State& state) {
    record::CStatisticsQuery query(Record().Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.Progress(Filter(state)));
}
BENCHMARK(BM_Progress)
    ->ArgName("range")
    ->Arg(int(record::DateRange::All))
    ->Arg(int(record::DateRange::Last30Days))
    ->Unit(benchmark::kMillisecond);

void BM_ScaleFigures(benchmark::State& state) {
    record::CStatisticsQuery query(Record().Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.ScaleFigures(Filter(state)));
}
BENCHMARK(BM_ScaleFigures)
    ->ArgName("range")
    ->Arg(int(record::DateRange::All))
    ->Arg(int(record::DateRange::Last30Days))
    ->Unit(benchmark::kMillisecond);

void BM_Totals(benchmark::State& state) {
    record::CStatisticsQuery query(Record().Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(query.Totals(Filter(state)));
}
BENCHMARK(BM_Totals)
    ->ArgName("range")
    ->Arg(int(record::DateRange::All))
    ->Arg(int(record::DateRange::Last30Days))
    ->Unit(benchmark::kMillisecond);

// The query is made inside the loop, so opening the record is timed along with the check.
void BM_IsEmpty(benchmark::State& state) {
    for (auto _ : state) {
        record::CStatisticsQuery query(Record().Path());
        benchmark::DoNotOptimize(query.IsEmpty());
    }
}
BENCHMARK(BM_IsEmpty)->Unit(benchmark::kMillisecond);

// Every iteration writes to the same path in a temporary directory that is removed after the
// benchmark.
void BM_ExportCsv(benchmark::State& state) {
    QTemporaryDir dir;
    record::CStatisticsQuery query(Record().Path());
    for (auto _ : state) {
        QString error;
        if (!query.ExportCsv(dir.filePath("export.csv"), &error))
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the window benchmarks run without a display; it must be set
    // before QApplication chooses its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Arguments left over after the benchmark library has taken its own end the program with
    // status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Record(); // generated before any measurement
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
