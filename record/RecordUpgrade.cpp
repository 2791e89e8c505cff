#include "RecordUpgrade.h"

#include "RecordSchema.h"
#include "SqliteFailure.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace record {

namespace {

// The version whose step builds the summaries from the answers.
constexpr int kSummariesVersion = 4;
// The writer holds no lock while the file is brought up to date; another program might.
constexpr int kUpgradeBusyMs = 2000;

} // namespace

CRecordUpgrade::~CRecordUpgrade() {
    Wait();
}

bool CRecordUpgrade::IsLong(int version) {
    return version >= 1 && version < kSummariesVersion;
}

void CRecordUpgrade::Start(const QString& path, std::function<void()> before) {
    Wait();
    m_result = {};
    // The migration's steps are Qt's SQL: the job's thread makes a Qt connection of its own.
    m_job.Start(path, 0, [this, path, before = std::move(before)](sqlite3*) { Run(path, before); });
}

void CRecordUpgrade::Run(const QString& path, const std::function<void()>& before) {
    if (before)
        before();
    const QString name = QString("harmovo-record-upgrade-%1").arg(reinterpret_cast<quintptr>(this));
    SResult result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(kUpgradeBusyMs));
        QSqlError failure;
        QString error;
        bool ok = db.open();
        if (!ok)
            failure = db.lastError();
        ok = ok && Exec(db, "PRAGMA synchronous = NORMAL", &failure);
        if (ok) {
            switch (Migrate(db, &error)) {
            case MigrationResult::Current:
                break;
            case MigrationResult::Newer:
                result = {Outcome::Failed, "the file was written by a newer version of Harmovo"};
                break;
            case MigrationResult::Failed:
                failure = LastFailure(db);
                if (!failure.isValid())
                    result = {Outcome::Failed, "the file cannot be used (" + error + ")"};
                break;
            }
        }
        if (failure.isValid())
            result = {IsDamage(failure) ? Outcome::Damaged : Outcome::Failed, Describe(failure)};
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    m_result = result;
}

std::optional<CRecordUpgrade::SResult> CRecordUpgrade::TakeResult() {
    if (!m_job.Take())
        return std::nullopt;
    return m_result;
}

} // namespace record
