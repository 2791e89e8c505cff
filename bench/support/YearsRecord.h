#pragma once
// A learning record of years of practice for the benchmarks, in the program's own schema:
// four years up to kYearsEnd, a quiz every 100 minutes or so at 1,000,000 answers (20,888
// quizzes of about 48 answers), every level and both namings, one quiz in thirteen a drill.
// The learner mostly hears right, except three notes (65, 66 and 70) heard a semitone off half
// the time; a wrong try is retried, three tries at most. The answers are written straight into
// the tables of a file of version 3, which is then brought up to date as the program would at
// its first start (that upgrade is timed). A quarter of the answers are then sung (a sung note
// per note asked) and Sa checked weekly, written through the current version's tables. Kept under /tmp by size, schema version and
// generation, so it is made once.

#include <QString>

#include <cstdint>

namespace bench {

inline constexpr std::int64_t kYearsEnd = 1'710'936'000'000; // 2024-03-20 12:00 UTC

struct SYearsRecord {
    QString path;           // the cached record: a benchmark that writes works on a copy
    double upgradeMs = -1;  // the upgrade from version 3 when it was made (-1: unknown)
    bool madeNow = false;   // made in this run (else found in the cache)
    long long answers = 0;
};

// The record of `answers` answers, made first when it is not cached. An empty path when it
// could not be made; error says why.
SYearsRecord YearsRecord(int answers, QString* error);

// Copies the record to dir/learning-record.sqlite and returns that path.
QString CopyOf(const QString& record, const QString& dir);

} // namespace bench
