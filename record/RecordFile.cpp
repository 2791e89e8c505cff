#include "RecordFile.h"

#include "RecordSchema.h"
#include "RecordUpgrade.h"
#include "SqlErrorText.h"
#include "SqliteFailure.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace record {

namespace {

// Waiting for another program's write: long enough at opening, short once a quiz runs, so a
// tick is never held up for long.
constexpr int kOpenBusyMs = 500;
constexpr int kWriteBusyMs = 50;

} // namespace

Opening InspectRecordFile(const QString& path, const QString& connection, QString* error) {
    const bool hadWal = QFileInfo::exists(path + "-wal");
    const bool hadShm = QFileInfo::exists(path + "-shm");
    Opening result = Opening::Opened;
    {
        // Read only: nothing of a file not yet known to be ours may change.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QSqlError failure;
        QString text;
        if (!db.open()) {
            failure = db.lastError();
            text = SqlErrorText(failure);
        } else {
            Exec(db, QString("PRAGMA busy_timeout = %1").arg(kOpenBusyMs), &failure);
            switch (Inspect(db, &text)) {
            case FileKind::New:
                break;
            case FileKind::Ours: // checked for damage once open, off this thread
                break;
            case FileKind::Newer:
                text = "the file was written by a newer version of Harmovo";
                result = Opening::Failed;
                break;
            case FileKind::Foreign:
                text = "the file is not a Harmovo learning record";
                result = Opening::Foreign;
                break;
            case FileKind::Unreadable:
                failure = LastFailure(db);
                if (!failure.isValid()) {
                    text = "the file cannot be used (" + text + ")";
                    result = Opening::Failed;
                }
                break;
            }
        }
        if (result == Opening::Opened && failure.isValid()) {
            *error = Reason(failure) + " (" + text + ")";
            result = IsDamage(failure) ? Opening::Damaged : Opening::Failed;
        } else if (result != Opening::Opened) {
            *error = text;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // The journals the reading made beside a file that will not be opened are not its own.
    if (result == Opening::Foreign || result == Opening::Damaged) {
        if (!hadWal && QFileInfo(path + "-wal").size() == 0)
            QFile::remove(path + "-wal");
        if (!hadShm)
            QFile::remove(path + "-shm");
    }
    return result;
}

Opening OpenForWriting(const QString& path, const QString& connection, bool deferLongUpgrade,
                       bool* upgradeLater, QString* error) {
    *upgradeLater = false;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(path);
    QSqlError failure;
    bool ok = db.open();
    if (!ok)
        failure = db.lastError();
    // WAL with NORMAL sync survives the program being killed; a commit is one append to
    // the journal.
    ok = ok && Exec(db, QString("PRAGMA busy_timeout = %1").arg(kOpenBusyMs), &failure) &&
         Exec(db, "PRAGMA journal_mode = WAL", &failure) &&
         Exec(db, "PRAGMA synchronous = NORMAL", &failure) &&
         Exec(db, "PRAGMA foreign_keys = ON", &failure);
    // A long upgrade runs on its own thread, once the file is known to be writable.
    *upgradeLater = ok && deferLongUpgrade && CRecordUpgrade::IsLong(FileVersion(db));
    if (ok && !*upgradeLater) {
        QString migrationError;
        switch (Migrate(db, &migrationError)) {
        case MigrationResult::Current:
            break;
        case MigrationResult::Newer: // another Harmovo migrated it since the inspection
            *error = "the file was written by a newer version of Harmovo";
            return Opening::Failed;
        case MigrationResult::Failed:
            ok = false;
            failure = LastFailure(db);
            if (!failure.isValid()) {
                *error = "the file cannot be used (" + migrationError + ")";
                return Opening::Failed;
            }
            break;
        }
    }
    // A write now, undone at once, tells a read-only or locked file at start-up rather
    // than at the first answer (taking the write lock alone succeeds on a read-only file).
    ok = ok && Exec(db, "BEGIN IMMEDIATE", &failure) &&
         Exec(db, QString("PRAGMA user_version = %1").arg(kVersion), &failure) &&
         Exec(db, "ROLLBACK", &failure) &&
         Exec(db, QString("PRAGMA busy_timeout = %1").arg(kWriteBusyMs), &failure);
    if (!ok) {
        *error = Describe(failure);
        return IsDamage(failure) ? Opening::Damaged : Opening::Failed;
    }
    return Opening::Opened;
}

bool SetFileAside(const QString& path, std::int64_t now, const QString& why, QString* target,
                  QString* error) {
    const QFileInfo info(path);
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString("yyyy-MM-dd-HHmmss");
    const QString stem =
        info.absolutePath() + "/" + info.completeBaseName() + "-" + why + "-" + stamp;
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    // A name no file has, with its journals' names free too: nothing is ever overwritten.
    QString name;
    for (int n = 1;; ++n) {
        name = stem + (n > 1 ? QString("-%1").arg(n) : QString()) + suffix;
        if (!QFileInfo::exists(name) && !QFileInfo::exists(name + "-wal") &&
            !QFileInfo::exists(name + "-shm"))
            break;
    }
    if (!QFile::rename(path, name)) {
        *error = "cannot rename it to " + name;
        return false;
    }
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(path + journal))
            QFile::rename(path + journal, name + journal);
    }
    *target = name;
    return true;
}

} // namespace record
