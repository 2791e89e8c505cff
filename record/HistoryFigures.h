#pragma once
// The Statistics window's sums read from the answers themselves: for the part of a day that a
// date range cuts, and to check the summaries against. Each adds to `sums` what the quizzes
// that `where` keeps (a condition on the quiz "q") hold; false with SQLite's failure.

#include "FigureSums.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace record {

bool AddNoteSums(QSqlDatabase& db, const SCondition& where, NoteSums& sums, QSqlError* failure);
bool AddConfusions(QSqlDatabase& db, int note, const SCondition& where, ConfusionSums& sums,
                   QSqlError* failure);
bool AddScaleSums(QSqlDatabase& db, const SCondition& where, ScaleSums& sums,
                  QSqlError* failure);

} // namespace record
