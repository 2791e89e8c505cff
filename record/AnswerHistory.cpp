/*
 * Reads the recorded answers, each joined with its question's notes, on a read-only connection to
 * the record. ReadAnswerHistory opens the record, and Read fills the history in order of answer
 * id.
 */
#include "AnswerHistory.h"

#include "ReadOnlyRecord.h"
#include "SqlErrorText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace record {

namespace {

void Read(QSqlDatabase db, int maxNotes, SAnswerHistory& history) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The notes of a question are counted by its spaces, so only short questions are read.
    query.prepare("SELECT qu.notes, a.answer, a.attempt, a.right, a.seconds"
                  " FROM attempts a JOIN questions qu ON qu.id = a.question_id"
                  " WHERE length(qu.notes) - length(replace(qu.notes, ' ', '')) < ?"
                  " ORDER BY a.id");
    query.addBindValue(maxNotes);
    if (!query.exec()) {
        history.problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
        return;
    }
    while (query.next()) {
        SRecordedAnswer answer;
        answer.asked = ParseNotes(query.value(0).toString());
        answer.answer = ParseNotes(query.value(1).toString());
        answer.attempt = query.value(2).toInt();
        answer.right = query.value(3).toInt() != 0;
        // A null time leaves seconds empty rather than 0.
        if (!query.value(4).isNull())
            answer.seconds = query.value(4).toDouble();
        history.answers.push_back(std::move(answer));
    }
    // A failure part way through keeps the answers read so far but still sets problem.
    if (query.lastError().isValid())
        history.problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
}

} // namespace

SAnswerHistory ReadAnswerHistory(const QString& path, int maxNotes) {
    SAnswerHistory history;
    const CReadOnlyRecord record(path, "harmovo-history");
    if (!record.IsOpen())
        history.problem = record.Problem();
    else if (record.Version() > 0) // else not there yet, or without tables: nothing answered
        Read(record.Database(), maxNotes, history);
    return history;
}

} // namespace record
