#pragma once
// What a failure of SQLite means to the learner, and the few statements the record runs
// outside prepared queries: shared by the record's writer, its opening and its upgrade.

#include <QSqlError>
#include <QString>

class QSqlDatabase;

namespace record {

// SQLite's primary result code of a failure, -1 for none.
int PrimaryCode(const QSqlError& error);
// The file is damaged (or not a database at all).
bool IsDamage(const QSqlError& error);
// What a failure means to the learner: "the file cannot be written", ...
QString Reason(const QSqlError& error);
// The reason with SQLite's own words.
QString Describe(const QSqlError& error);

// Runs statement on db; false with SQLite's failure.
bool Exec(QSqlDatabase& db, const QString& statement, QSqlError* failure);
// The last failure of SQLite on db, asked again when a step reported only its own text.
QSqlError LastFailure(QSqlDatabase& db);
// Closing db will not copy its journal into the file: the file at the path is not the record
// any more, or is damaged, and must not be written.
void LeaveJournalOut(QSqlDatabase& db);

} // namespace record
