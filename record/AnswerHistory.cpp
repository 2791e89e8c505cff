#include "AnswerHistory.h"

#include "RecordSchema.h"
#include "SqlErrorText.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace record {

namespace {

void Read(QSqlDatabase& db, int maxNotes, SAnswerHistory& history) {
    QString error;
    const int version = FileVersion(db, &error);
    if (version < 0) {
        history.problem = "the file cannot be read (" + error + ")";
        return;
    }
    if (version > kVersion) {
        history.problem = "the file was written by a newer version of Harmovo";
        return;
    }
    if (version == 0)
        return; // created, not yet given its tables: nothing answered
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
        if (!query.value(4).isNull())
            answer.seconds = query.value(4).toDouble();
        history.answers.push_back(std::move(answer));
    }
    if (query.lastError().isValid())
        history.problem = "the file cannot be read (" + SqlErrorText(query.lastError()) + ")";
}

} // namespace

SAnswerHistory ReadAnswerHistory(const QString& path, int maxNotes) {
    SAnswerHistory history;
    // Not there yet: nothing answered. A read-only open must not create it.
    if (!QFileInfo::exists(path))
        return history;
    static std::atomic<int> serial{0};
    const QString connection = QString("harmovo-history-%1").arg(++serial);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200");
        if (db.open())
            Read(db, maxNotes, history);
        else
            history.problem = "the file cannot be read (" + SqlErrorText(db.lastError()) + ")";
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return history;
}

} // namespace record
