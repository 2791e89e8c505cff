#pragma once
// A learning record of 1,000,000 answers (about four years of daily practice: 20,888 quizzes
// of 40 questions, one in five retried), in the program's own schema with its summaries. Its
// answers are generated straight into the tables of an older version's file, which is then
// brought up to date as the program would on its first start (the one-time upgrade is timed).
// Kept in /tmp under a name that carries the schema's version, so later runs reuse it.

#include <QString>

#include <cstdint>

struct SMillionRecord {
    QString path;       // the cached record; copy it before writing to it
    double upgradeMs;   // the upgrade from version 3 when it was made (-1: unknown)
    bool madeNow;       // made in this run (else found in the cache)
    long long attempts; // answers in it
};

inline constexpr std::int64_t kMillionNow = 1'710'936'000'000; // 2024-03-20 12:00 UTC

// Empty path when it could not be made; error says why.
SMillionRecord MillionRecord(QString* error);
