#include "ReadOnlyRecord.h"

#include "RecordSchema.h"
#include "SqlErrorText.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>

namespace record {

CReadOnlyRecord::CReadOnlyRecord(const QString& path, const QString& prefix, int busyMs) {
    static std::atomic<int> serial{0};
    m_connection = QString("%1-%2").arg(prefix).arg(++serial);
    // A read-only open would fail on a missing file, and must never create it.
    if (!QFileInfo::exists(path))
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QString("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
    if (!db.open()) {
        m_problem = "the file cannot be read (" + SqlErrorText(db.lastError()) + ")";
        return;
    }
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        const std::lock_guard lock(m_handleLock);
        m_handle = *static_cast<sqlite3* const*>(handle.constData());
    }
    QString error;
    const int version = FileVersion(db, &error);
    if (version < 0)
        m_problem = "the file cannot be read (" + error + ")";
    else if (version > kVersion)
        m_problem = "the file was written by a newer version of Harmovo";
    else
        m_version = version;
    m_tables = version == kVersion;
    // Version 0: a file created but not yet given its tables, still an empty record. An
    // earlier version is brought up to date by the writer when it opens the file.
}

CReadOnlyRecord::~CReadOnlyRecord() {
    {
        const std::lock_guard lock(m_handleLock);
        m_handle = nullptr;
    }
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QSqlDatabase CReadOnlyRecord::Database() const {
    return QSqlDatabase::database(m_connection, false);
}

void CReadOnlyRecord::Interrupt() {
    const std::lock_guard lock(m_handleLock);
    if (m_handle != nullptr)
        sqlite3_interrupt(m_handle);
}

} // namespace record
