#pragma once
// A learning record of years of practice for the benchmarks: quizzes of every level, about
// 48 answers each, written straight into the record's own tables (in the program's schema)
// and kept under /tmp, so it is generated once per size and schema version.

#include <QString>

namespace bench {

// The path of a record of `answers` answers, generating it first when it is not cached.
// A benchmark that changes the record works on a copy (CopyOf).
QString YearsRecord(int answers);

// Copies the record to dir/learning-record.sqlite and returns that path.
QString CopyOf(const QString& record, const QString& dir);

} // namespace bench
