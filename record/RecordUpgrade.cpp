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
    m_done = false;
    m_taken = false;
    m_result = {};
    m_thread = std::thread([this, path, before = std::move(before)] { Run(path, before); });
}

void CRecordUpgrade::Run(QString path, std::function<void()> before) {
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
    m_done = true;
}

std::optional<CRecordUpgrade::SResult> CRecordUpgrade::TakeResult() {
    if (!m_done || m_taken)
        return std::nullopt;
    if (m_thread.joinable())
        m_thread.join();
    m_taken = true;
    return m_result;
}

void CRecordUpgrade::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace record
