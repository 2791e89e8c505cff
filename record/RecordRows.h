#pragma once
// The statements that write a quiz, a question, an answer and a quiz's score into a record,
// shared by the record's writes as they happen and by the writing again of a run's rows into
// a new record. Each returns false with SQLite's failure; none begins or ends a transaction.

#include "RecordTypes.h"

#include <QSqlError>

#include <cstdint>
#include <optional>

class QSqlDatabase;

namespace record {

bool InsertQuiz(QSqlDatabase& db, const SQuizStart& quiz, std::int64_t* row, QSqlError* failure);
bool InsertQuestion(QSqlDatabase& db, std::int64_t quizRow, int number, const Notes& notes,
                    const QString& name, std::int64_t* row, QSqlError* failure);
// The attempt (its questionId a row of the file), its notes and the notes sung.
bool InsertAttempt(QSqlDatabase& db, const SAttempt& attempt, QSqlError* failure);
// A check of Sa.
bool InsertSaCheck(QSqlDatabase& db, const SSaCheck& check, QSqlError* failure);
// The score so far, or the final one with the quiz's end.
bool UpdateScore(QSqlDatabase& db, std::int64_t quizRow, const SQuizScore& score,
                 std::optional<std::int64_t> endedAt, QSqlError* failure);
// The drill's state of a level, as learnt up to the last answer in the file.
bool KeepDrillState(QSqlDatabase& db, int level, const QByteArray& state, QSqlError* failure);

} // namespace record
