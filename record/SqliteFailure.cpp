/*
 * Turns a QSqlError from the SQLite driver into its primary result code and a reason the learner
 * can read, and runs the few statements the record executes directly. Reason and IsDamage both
 * rest on PrimaryCode, and Describe adds SqlErrorText's wording to Reason. LastFailure and
 * LeaveJournalOut act on an open QSqlDatabase.
 */
#include "SqliteFailure.h"

#include "SqlErrorText.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace record {

int PrimaryCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Extended codes keep the primary code in their low byte: 517 & 0xff gives 5, SQLITE_BUSY. An
    // empty or non-numeric native code gives -1, which Reason maps to its default text.
    return ok ? (code & 0xff) : -1;
}

bool IsDamage(const QSqlError& error) {
    const int code = PrimaryCode(error);
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

QString Reason(const QSqlError& error) {
    switch (PrimaryCode(error)) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program is using the file");
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return QStringLiteral("the file cannot be written");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("the file is damaged");
    default:
        return QStringLiteral("the file cannot be used");
    }
}

QString Describe(const QSqlError& error) {
    return Reason(error) + " (" + SqlErrorText(error) + ")";
}

bool Exec(QSqlDatabase& db, const QString& statement, QSqlError* failure) {
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *failure = query.lastError();
    return false;
}

QSqlError LastFailure(QSqlDatabase& db) {
    QSqlError failure = db.lastError();
    // When the connection reports no error, a small read of sqlite_master makes SQLite touch the
    // file, so its own error is left on the probe.
    if (!failure.isValid()) {
        QSqlQuery probe(db);
        probe.exec("SELECT count(*) FROM sqlite_master");
        failure = probe.lastError();
    }
    return failure;
}

void LeaveJournalOut(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The handle's type name is checked before the pointer inside the QVariant is read, so a
    // handle of any other type is left alone.
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        // With SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE set to 1, closing the connection skips the
        // checkpoint that would copy the WAL into the file.
        if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData()))
            sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
}

} // namespace record
