#include "HistoryFigures.h"

#include <QSqlQuery>
#include <QVariant>

namespace record {

namespace {

bool Run(QSqlQuery& query, const QString& sql, const QVariantList& values, QSqlError* failure) {
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *failure = query.lastError();
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *failure = query.lastError();
        return false;
    }
    return true;
}

// A failure met while stepping through the rows.
bool Finished(const QSqlQuery& query, QSqlError* failure) {
    if (!query.lastError().isValid())
        return true;
    *failure = query.lastError();
    return false;
}

} // namespace

bool AddNoteSums(QSqlDatabase& db, const SCondition& where, NoteSums& sums, QSqlError* failure) {
    // The notes are summed here rather than by GROUP BY: SQLite would sort every row of a
    // large record to group a hundred notes, which costs more than the reading. CROSS JOIN
    // keeps the order written, each step a lookup near the one before.
    QString sql;
    if (where.All()) {
        // Every quiz: the attempts as written, their notes beside them.
        sql = "SELECT n.asked, n.played = n.asked, a.seconds"
              " FROM attempts a CROSS JOIN attempt_notes n"
              " WHERE a.attempt = 1 AND n.attempt_id = a.id";
    } else {
        // From the quizzes kept (by their start for a date range) inward.
        sql = "SELECT n.asked, n.played = n.asked, a.seconds"
              " FROM quizzes q"
              " CROSS JOIN questions qu CROSS JOIN attempts a"
              " CROSS JOIN attempt_notes n"
              " WHERE qu.quiz_id = q.id AND a.question_id = qu.id AND a.attempt = 1"
              " AND n.attempt_id = a.id AND " +
              where.Sql();
    }
    QSqlQuery query(db);
    if (!Run(query, sql, where.values, failure))
        return false;
    while (query.next()) {
        const int note = query.value(0).toInt();
        if (note < 0 || note >= int(sums.size()))
            continue;
        SNoteSums& s = sums[std::size_t(note)];
        ++s.asked;
        s.right += query.value(1).toInt();
        // The attempt's seconds count once per note, so a chord's time weighs on each note.
        if (const QVariant seconds = query.value(2); !seconds.isNull()) {
            ++s.timed;
            s.seconds += seconds.toDouble();
        }
    }
    return Finished(query, failure);
}

bool AddConfusions(QSqlDatabase& db, int note, const SCondition& where, ConfusionSums& sums,
                   QSqlError* failure) {
    // Every quiz: from the notes asked (their index) out to the quizzes, so only the note's
    // rows are read. Some quizzes (a part of a day): from those quizzes inward, as the note's
    // rows over the years outnumber a day's.
    const QString sql =
        where.All() ? QString("SELECT n.played, count(*)"
                              " FROM attempt_notes n"
                              " JOIN attempts a ON a.id = n.attempt_id"
                              " JOIN questions qu ON qu.id = a.question_id"
                              " JOIN quizzes q ON q.id = qu.quiz_id"
                              " WHERE n.asked = ? AND n.played IS NOT NULL AND n.played != n.asked"
                              " GROUP BY n.played")
                    : "SELECT n.played, count(*)"
                      " FROM quizzes q CROSS JOIN questions qu CROSS JOIN attempts a"
                      " CROSS JOIN attempt_notes n"
                      " WHERE qu.quiz_id = q.id AND a.question_id = qu.id AND n.attempt_id = a.id"
                      // "+": each attempt's notes by its key, not the note's rows of all years.
                      " AND +n.asked = ? AND n.played IS NOT NULL AND n.played != n.asked AND " +
                          where.Sql() + " GROUP BY n.played";
    QVariantList values{note};
    values += where.values;
    QSqlQuery query(db);
    if (!Run(query, sql, values, failure))
        return false;
    while (query.next())
        sums[query.value(0).toInt()] += query.value(1).toInt();
    return Finished(query, failure);
}

bool AddScaleSums(QSqlDatabase& db, const SCondition& where, ScaleSums& sums,
                  QSqlError* failure) {
    // Only named questions are read, through their partial index in the order they were
    // asked. Every attempt is read for the choices made instead, the first ones for the
    // figures.
    const QString sql = "SELECT q.mode, qu.name, a.attempt, a.right, a.seconds, a.answer_name"
                        " FROM questions qu"
                        " JOIN quizzes q ON q.id = qu.quiz_id"
                        " JOIN attempts a ON a.question_id = qu.id"
                        " WHERE qu.name IS NOT NULL AND " +
                        where.Sql();
    QSqlQuery query(db);
    if (!Run(query, sql, where.values, failure))
        return false;
    while (query.next()) {
        const QString name = query.value(1).toString();
        SScaleSums& s = sums[{query.value(0).toInt(), name}];
        if (query.value(2).toInt() == 1) {
            ++s.asked;
            s.right += query.value(3).toInt() != 0 ? 1 : 0;
            if (const QVariant seconds = query.value(4); !seconds.isNull()) {
                ++s.timed;
                s.seconds += seconds.toDouble();
            }
        }
        const QString chosen = query.value(5).toString();
        if (!chosen.isEmpty() && chosen != name)
            ++s.instead[chosen];
    }
    return Finished(query, failure);
}

} // namespace record
