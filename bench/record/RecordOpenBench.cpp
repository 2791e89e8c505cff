// How long the record takes to open at start-up on a record of a million answers, and how
// much of that is the check for damage (PRAGMA quick_check, run on every opening). The record
// is generated once, straight into the record's tables, before anything is measured.
#include "record/LearningRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Given to every Open as its time, the same value in every run.
constexpr std::int64_t kOpenStart = 1'710'000'000'000;

// 80,000 quizzes of ten questions (three notes at the multi-note levels), one question in
// four retried: 1,000,000 answers.
bool Generate(const QString& path) {
    {
        // The scope closes the record before a second connection fills its tables.
        record::CLearningRecord record; // the file marked and its tables made as the program does
        if (!record.Open(path, kOpenStart))
            return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-million");
        db.setDatabaseName(path);
        // If the open fails, ok is false and the loop below runs none of the statements.
        ok = db.open();
        // Rows are built in SQL: 80,000 quizzes of ten questions give 800,000 questions; each gets
        // a first attempt, and every fourth id, marked wrong, gets a second, for 1,000,000
        // attempts. Each attempt gets one attempt note, or three at levels 2 and above.
        const char* statements[] = {
            "PRAGMA synchronous = OFF",
            "BEGIN",
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80000)"
            " INSERT INTO quizzes(started_at, utc_offset, ended_at, level, mode, instrument,"
            " output_device, questions, score_line, score, accuracy, efficiency)"
            " SELECT 1710000000000 + i * 600000, 3600, 1710000000000 + i * 600000 + 300000,"
            " i % 4, i % 2, 0, 'Built-in Synthesizer', 10,"
            " 'Score: 8/10  Accuracy: 90.00  Efficiency: 85.00', 8, 0.9, 0.85 FROM n",
            "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 10)"
            " INSERT INTO questions(quiz_id, number, notes) SELECT z.id, k.j,"
            " CASE WHEN z.level >= 2 THEN (48 + abs(random()) % 36) || ' ' ||"
            " (48 + abs(random()) % 36) || ' ' || (48 + abs(random()) % 36)"
            " ELSE CAST(48 + abs(random()) % 36 AS TEXT) END FROM quizzes z, k",
            "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
            " retries, seconds) SELECT id, 1, 1710000000000 + id * 30000, notes, id % 4 != 0,"
            " 0, 0, 2.5 FROM questions",
            "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
            " retries, seconds) SELECT id, 2, 1710000000000 + id * 30000 + 9000, notes, 1,"
            " 1, 1, 3.0 FROM questions WHERE id % 4 = 0",
            "INSERT INTO attempt_notes(attempt_id, position, asked, played)"
            " SELECT a.id, p.pos, 48 + (a.id * 7 + p.pos * 5) % 36,"
            " 48 + (a.id * 7 + p.pos * 5 + a.right - 1) % 36 FROM attempts a"
            " JOIN questions q ON q.id = a.question_id JOIN quizzes z ON z.id = q.quiz_id,"
            " (SELECT 0 AS pos UNION ALL SELECT 1 UNION ALL SELECT 2) p"
            " WHERE p.pos = 0 OR z.level >= 2",
            "COMMIT",
            "PRAGMA wal_checkpoint(TRUNCATE)",
        };
        // Each statement runs on a fresh query; after the first failure its error is printed and
        // the rest are skipped.
        for (const char* statement : statements) {
            QSqlQuery query(db);
            if (ok && !query.exec(statement)) {
                std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
                ok = false;
            }
        }
    }
    // Called after the connection's scope has ended, as Qt requires.
    QSqlDatabase::removeDatabase("bench-million");
    return ok;
}

// The upper median: the third smallest of five rounds; the vector must not be empty.
double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

void BM_OpenAMillionAnswerRecord(benchmark::State& state) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    if (!Generate(path)) {
        state.SkipWithError("generating the record failed");
        return;
    }
    for (auto _ : state) {
        std::vector<double> opening;
        std::vector<double> checking;
        // Each round times one full open through the program's record and then the quick check
        // alone, so the check's share of the opening can be read off.
        for (int round = 0; round < 5; ++round) {
            {
                record::CLearningRecord record;
                const auto start = Clock::now();
                // Only Open is timed; its result is not checked here.
                record.Open(path, kOpenStart);
                opening.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-check");
                db.setDatabaseName(path);
                // Opened read-only, so that only the check is timed and nothing is written.
                db.setConnectOptions("QSQLITE_OPEN_READONLY");
                db.open();
                QSqlQuery query(db);
                const auto start = Clock::now();
                query.exec("PRAGMA quick_check");
                // Fetching the first result row falls inside the timed span.
                query.next();
                checking.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            // Removed every round, after the connection's scope has ended, so that the same name
            // can be added again in the next round.
            QSqlDatabase::removeDatabase("bench-check");
        }
        state.counters["open_ms"] = Median(opening);
        state.counters["quick_check_ms"] = Median(checking);
        // Counts the main database file only.
        state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
        // The median opening time, in seconds, is the benchmark's reported time.
        state.SetIterationTime(Median(opening) / 1e3);
    }
}

} // namespace

BENCHMARK(BM_OpenAMillionAnswerRecord)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
