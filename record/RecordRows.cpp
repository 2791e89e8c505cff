#include "RecordRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace record {

namespace {

// An empty text bound as NULL would break the NOT NULL columns (an answer of no notes, no
// output device): bind it as an empty text.
QVariant Bindable(const QString& text) {
    return text.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(text);
}

// A text that may be absent (a note question's name, no scale chosen): NULL when empty.
QVariant OptionalText(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

bool Exec(QSqlQuery& query, QSqlError* failure) {
    if (query.exec())
        return true;
    *failure = query.lastError();
    return false;
}

} // namespace

bool InsertQuiz(QSqlDatabase& db, const SQuizStart& quiz, std::int64_t* row, QSqlError* failure) {
    QSqlQuery query(db);
    // A quiz practised as always names no practice columns, so the rows of records made at
    // an earlier version (tests and benchmarks build them) are written the same way.
    const bool practised = quiz.context != 0 || !quiz.practiceNotes.isEmpty();
    query.prepare(practised ? "INSERT INTO quizzes(started_at, utc_offset, level, mode, instrument,"
                              " output_device, questions, drill, context, practice_notes)"
                              " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                            : "INSERT INTO quizzes(started_at, utc_offset, level, mode, instrument,"
                              " output_device, questions, drill) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    query.addBindValue(qint64(quiz.startedAt));
    query.addBindValue(quiz.utcOffset);
    query.addBindValue(quiz.level);
    query.addBindValue(quiz.mode);
    query.addBindValue(quiz.instrument);
    query.addBindValue(Bindable(quiz.outputDevice));
    query.addBindValue(quiz.questions);
    query.addBindValue(quiz.drill ? 1 : 0);
    if (practised) {
        query.addBindValue(quiz.context);
        query.addBindValue(quiz.practiceNotes.isEmpty() ? QVariant() : QVariant(quiz.practiceNotes));
    }
    if (!Exec(query, failure))
        return false;
    *row = query.lastInsertId().toLongLong();
    return true;
}

bool InsertQuestion(QSqlDatabase& db, std::int64_t quizRow, int number, const Notes& notes,
                    const QString& name, std::int64_t* row, QSqlError* failure) {
    QSqlQuery query(db);
    query.prepare("INSERT INTO questions(quiz_id, number, notes, name) VALUES(?, ?, ?, ?)");
    query.addBindValue(qint64(quizRow));
    query.addBindValue(number);
    query.addBindValue(Bindable(FormatNotes(notes)));
    query.addBindValue(OptionalText(name));
    if (!Exec(query, failure))
        return false;
    *row = query.lastInsertId().toLongLong();
    return true;
}

bool InsertAttempt(QSqlDatabase& db, const SAttempt& attempt, QSqlError* failure) {
    QSqlQuery row(db);
    row.prepare("INSERT INTO attempts(question_id, attempt, answered_at, answer, right,"
                " replays, retries, seconds, answer_name) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    row.addBindValue(qint64(attempt.questionId));
    row.addBindValue(attempt.attempt);
    row.addBindValue(qint64(attempt.answeredAt));
    row.addBindValue(Bindable(FormatNotes(attempt.answer)));
    row.addBindValue(attempt.right ? 1 : 0);
    row.addBindValue(attempt.replays);
    row.addBindValue(attempt.retries);
    row.addBindValue(attempt.seconds ? QVariant(*attempt.seconds)
                                     : QVariant(QMetaType::fromType<double>()));
    row.addBindValue(OptionalText(attempt.answerName));
    if (!Exec(row, failure))
        return false;
    const qint64 attemptId = row.lastInsertId().toLongLong();

    // Each question note with the note played in its place: the answer's note at the same
    // position, none when the answer is shorter. A scale or raga is judged whole, by name: its
    // notes stay out of the figures of single notes.
    const std::size_t asked = attempt.askedName.isEmpty() ? attempt.asked.size() : 0;
    QSqlQuery notes(db);
    notes.prepare(
        "INSERT INTO attempt_notes(attempt_id, position, asked, played) VALUES(?, ?, ?, ?)");
    for (std::size_t i = 0; i < asked; ++i) {
        notes.bindValue(0, attemptId);
        notes.bindValue(1, int(i));
        notes.bindValue(2, attempt.asked[i]);
        notes.bindValue(3, i < attempt.answer.size() ? QVariant(attempt.answer[i])
                                                     : QVariant(QMetaType::fromType<int>()));
        if (!Exec(notes, failure))
            return false;
    }
    if (attempt.sung.empty())
        return true; // an answer on keys: the record of an older version has no sung notes
    QSqlQuery sung(db);
    sung.prepare("INSERT INTO sung_notes(attempt_id, position, target, median_hz, cents,"
                 " duration_ms) VALUES(?, ?, ?, ?, ?, ?)");
    for (std::size_t i = 0; i < attempt.sung.size(); ++i) {
        const SSungNote& note = attempt.sung[i];
        sung.bindValue(0, attemptId);
        sung.bindValue(1, int(i));
        sung.bindValue(2, note.targetNote);
        sung.bindValue(3, note.medianHz);
        sung.bindValue(4, note.centsOffset);
        sung.bindValue(5, note.durationMs);
        if (!Exec(sung, failure))
            return false;
    }
    return true;
}

bool InsertSaCheck(QSqlDatabase& db, const SSaCheck& check, QSqlError* failure) {
    QSqlQuery query(db);
    query.prepare("INSERT INTO sa_checks(checked_at, utc_offset, sa, mean_cents, spread_cents,"
                  " drift_cents, duration_ms) VALUES(?, ?, ?, ?, ?, ?, ?)");
    query.addBindValue(qint64(check.checkedAt));
    query.addBindValue(check.utcOffset);
    query.addBindValue(check.saNote);
    query.addBindValue(check.meanCents);
    query.addBindValue(check.spreadCents);
    query.addBindValue(check.driftCents);
    query.addBindValue(check.durationMs);
    return Exec(query, failure);
}

bool UpdateScore(QSqlDatabase& db, std::int64_t quizRow, const SQuizScore& score,
                 std::optional<std::int64_t> endedAt, QSqlError* failure) {
    QSqlQuery query(db);
    query.prepare(endedAt ? "UPDATE quizzes SET ended_at = ?, score_line = ?, score = ?,"
                            " accuracy = ?, efficiency = ? WHERE id = ?"
                          : "UPDATE quizzes SET score_line = ?, score = ?, accuracy = ?,"
                            " efficiency = ? WHERE id = ?");
    if (endedAt)
        query.addBindValue(qint64(*endedAt));
    query.addBindValue(score.scoreLine);
    query.addBindValue(score.score);
    query.addBindValue(score.accuracy);
    query.addBindValue(score.efficiency);
    query.addBindValue(qint64(quizRow));
    return Exec(query, failure);
}

bool KeepDrillState(QSqlDatabase& db, int level, const QByteArray& state, QSqlError* failure) {
    QSqlQuery query(db);
    query.prepare("INSERT OR REPLACE INTO drill_states(level, last_attempt, state)"
                  " VALUES(?, (SELECT coalesce(max(id), 0) FROM attempts), ?)");
    query.addBindValue(level);
    query.addBindValue(state);
    if (query.exec())
        return true;
    *failure = query.lastError();
    return false;
}

} // namespace record
