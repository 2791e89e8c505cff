#include "LearningRecord.h"

#include "RecordRows.h"
#include "RecordSchema.h"
#include "SqlErrorText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <sqlite3.h>

namespace record {

namespace {

// SQLite's primary result codes that tell the learner what went wrong.
constexpr int kPerm = 3;
constexpr int kBusy = 5;
constexpr int kLocked = 6;
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kCantOpen = 14;
constexpr int kNotADatabase = 26;

// Waiting for another program's write: long enough at opening, short once a quiz runs, so a
// tick is never held up for long.
constexpr int kOpenBusyMs = 500;
constexpr int kWriteBusyMs = 50;

int PrimaryCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

bool IsDamage(const QSqlError& error) {
    const int code = PrimaryCode(error);
    return code == kCorrupt || code == kNotADatabase;
}

// What a failure means to the learner.
QString Reason(const QSqlError& error) {
    switch (PrimaryCode(error)) {
    case kBusy:
    case kLocked:
        return QStringLiteral("another program is using the file");
    case kPerm:
    case kReadOnly:
    case kCantOpen:
        return QStringLiteral("the file cannot be written");
    case kCorrupt:
    case kNotADatabase:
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

// The last failure of SQLite on db, asked again when a step reported only its own text.
QSqlError LastFailure(QSqlDatabase& db) {
    QSqlError failure = db.lastError();
    if (!failure.isValid()) {
        QSqlQuery probe(db);
        probe.exec("SELECT count(*) FROM sqlite_master");
        failure = probe.lastError();
    }
    return failure;
}

// A connection closed without copying its journal into the file: the file at the path is not
// the record any more, or is damaged, and must not be written.
void LeaveJournalOut(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (sqlite3* connection = *static_cast<sqlite3* const*>(handle.constData()))
            sqlite3_db_config(connection, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
}

} // namespace

QString CLearningRecord::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           "/learning-record.sqlite";
}

CLearningRecord::CLearningRecord()
    : m_connection(QString("harmovo-record-%1").arg(reinterpret_cast<quintptr>(this))) {}

CLearningRecord::~CLearningRecord() {
    Close();
}

std::int64_t CLearningRecord::Now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

std::vector<CLearningRecord::SNotice> CLearningRecord::TakeNotices() {
    return std::exchange(m_notices, {});
}

void CLearningRecord::Close() {
    // A file moved, deleted or overwritten since the last answer still gets the run.
    if (m_open)
        FollowTheFile();
    Shut(true);
    m_run.Clear(); // the run ends here
}

void CLearningRecord::Shut(bool checkpoint) {
    m_check.Stop();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!checkpoint && db.isOpen())
            LeaveJournalOut(db);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    // Only now: closing our handle would drop SQLite's locks on the file.
    m_identity.Release();
    m_open = false;
}

bool CLearningRecord::Open(const QString& path, std::int64_t now) {
    Close();
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    m_notices.clear();
    m_run.Clear();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return OpenAtPath(now, true);
}

bool CLearningRecord::OpenAtPath(std::int64_t now, bool atOpening) {
    QString error;
    const Opening opening = OpenFile(&error);
    if (opening == Opening::Opened)
        return true;
    if (opening == Opening::Failed) {
        m_problem = error;
        return false;
    }
    // A damaged file is kept for whoever can rescue it, another program's as it is, and a new
    // record begins.
    const bool damaged = opening == Opening::Damaged;
    QString moveError;
    if (!SetFileAside(now, damaged ? "damaged" : "foreign", &moveError)) {
        m_problem = error + "; setting it aside failed: " + moveError;
        return false;
    }
    m_notices.push_back(
        {damaged ? NoticeKind::Damaged : NoticeKind::Foreign, m_setAside, atOpening});
    if (OpenFile(&error) == Opening::Opened)
        return true;
    m_problem = error;
    return false;
}

CLearningRecord::Opening CLearningRecord::InspectFile(QString* error) {
    const QString inspector = m_connection + "-inspect";
    const bool hadWal = QFileInfo::exists(m_path + "-wal");
    const bool hadShm = QFileInfo::exists(m_path + "-shm");
    Opening result = Opening::Opened;
    {
        // Read only: nothing of a file not yet known to be ours may change.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", inspector);
        db.setDatabaseName(m_path);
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
    QSqlDatabase::removeDatabase(inspector);
    // The journals the reading made beside a file that will not be opened are not its own.
    if (result == Opening::Foreign || result == Opening::Damaged) {
        if (!hadWal && QFileInfo(m_path + "-wal").size() == 0)
            QFile::remove(m_path + "-wal");
        if (!hadShm)
            QFile::remove(m_path + "-shm");
    }
    return result;
}

CLearningRecord::Opening CLearningRecord::OpenFile(QString* error) {
    Shut(true);
    if (QFileInfo(m_path).size() > 0) {
        const Opening inspected = InspectFile(error);
        if (inspected != Opening::Opened)
            return inspected;
    }
    // The connection's handles are gone before Shut removes it.
    const Opening opened = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
        db.setDatabaseName(m_path);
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
        if (ok) {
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
        // The mark into the file's own header now, not only into the journal: the check that
        // the file at the path is still ours reads the header.
        QSqlError ignored;
        Exec(db, "PRAGMA wal_checkpoint(PASSIVE)", &ignored);
        return Opening::Opened;
    }();
    if (opened != Opening::Opened) {
        Shut(true);
        return opened;
    }
    m_identity.Take(m_path);
    m_check.Start(m_path);
    m_open = true;
    return Opening::Opened;
}

bool CLearningRecord::SetFileAside(std::int64_t now, const QString& why, QString* error) {
    Shut(false);
    const QFileInfo info(m_path);
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString("yyyy-MM-dd-HHmmss");
    const QString stem =
        info.absolutePath() + "/" + info.completeBaseName() + "-" + why + "-" + stamp;
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    // A name no file has, with its journals' names free too: nothing is ever overwritten.
    QString target;
    for (int n = 1;; ++n) {
        target = stem + (n > 1 ? QString("-%1").arg(n) : QString()) + suffix;
        if (!QFileInfo::exists(target) && !QFileInfo::exists(target + "-wal") &&
            !QFileInfo::exists(target + "-shm"))
            break;
    }
    if (!QFile::rename(m_path, target)) {
        *error = "cannot rename it to " + target;
        return false;
    }
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(m_path + journal))
            QFile::rename(m_path + journal, target + journal);
    }
    m_setAside = target;
    return true;
}

bool CLearningRecord::Fail(const QString& what, const QString& error) {
    // The connection stays until Close or the next Open: the caller's queries still hold it.
    m_problem = what + ": " + error;
    m_open = false;
    return false;
}

bool CLearningRecord::PollCheck() {
    QString words;
    const std::optional<bool> damaged = m_check.TakeResult(&words);
    if (!damaged)
        return m_check.HasEnded();
    if (*damaged && m_open) {
        QString error;
        if (!Recover(Cause::Damaged, &error)) {
            m_problem = "the file is damaged (" + words + "); " + error;
            m_open = false;
        }
    }
    return true;
}

void CLearningRecord::FinishCheck() {
    m_check.Wait();
    PollCheck();
}

bool CLearningRecord::FollowTheFile() {
    PollCheck();
    if (!m_open)
        return false;
    Cause cause = Cause::Replaced;
    switch (m_identity.Check()) {
    case CRecordIdentity::Change::None:
        return true;
    case CRecordIdentity::Change::Replaced:
        cause = Cause::Replaced;
        break;
    case CRecordIdentity::Change::Overwritten:
        cause = Cause::Overwritten;
        break;
    }
    QString error;
    if (Recover(cause, &error))
        return true;
    m_problem = error;
    m_open = false;
    return false;
}

bool CLearningRecord::Recover(Cause cause, QString* error) {
    const std::int64_t now = Now();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlError ignored;
        Exec(db, "ROLLBACK", &ignored);
        // A record moved or deleted whole keeps what it has (a moved one is then complete
        // where it went); an overwritten or damaged one gets nothing more.
        if (cause == Cause::Replaced)
            Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", &ignored);
    }
    if (cause == Cause::Damaged) {
        QString moveError;
        if (!SetFileAside(now, "damaged", &moveError)) {
            Shut(false);
            *error = "the file is damaged; setting it aside failed: " + moveError;
            return false;
        }
        m_notices.push_back({NoticeKind::Damaged, m_setAside, false});
    } else {
        if (QSqlDatabase::contains(m_connection)) {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            LeaveJournalOut(db);
            db.close();
        }
        // The journals left beside the path are the old file's: the next file there must not
        // read them as its own.
        m_identity.RemoveOurJournals();
        Shut(false);
        m_notices.push_back({NoticeKind::Replaced, QString(), false});
    }
    if (!OpenAtPath(now, false)) {
        *error = m_problem;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlError failure;
    if (Exec(db, "BEGIN", &failure) && m_run.WriteAll(db, &failure) &&
        Exec(db, "COMMIT", &failure))
        return true;
    QSqlError ignored;
    Exec(db, "ROLLBACK", &ignored);
    *error = "the answers of this run could not be written again: " + Describe(failure);
    return false;
}

bool CLearningRecord::Write(const QString& what, const std::function<bool(QSqlError*)>& write) {
    if (!m_open)
        return false;
    if (!FollowTheFile())
        return Fail(what, m_problem);
    QSqlError failure;
    if (write(&failure))
        return true;
    if (IsDamage(failure)) {
        QString error;
        if (!Recover(Cause::Damaged, &error))
            return Fail(what, Describe(failure) + "; " + error);
        if (write(&failure))
            return true;
    }
    return Fail(what, Describe(failure));
}

std::optional<std::int64_t> CLearningRecord::BeginQuiz(const SQuizStart& quiz) {
    std::optional<std::int64_t> id;
    Write("a quiz could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        std::int64_t row = 0;
        if (!InsertQuiz(db, quiz, &row, failure))
            return false;
        id = m_run.Quiz(quiz, row);
        return true;
    });
    return id;
}

std::optional<std::int64_t> CLearningRecord::AddQuestion(std::int64_t quizId, int number,
                                                         const Notes& notes, const QString& name) {
    std::optional<std::int64_t> id;
    Write("a question could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        std::int64_t row = 0;
        if (!InsertQuestion(db, m_run.QuizRow(quizId), number, notes, name, &row, failure))
            return false;
        id = m_run.Question(quizId, number, notes, name, row);
        return true;
    });
    return id;
}

bool CLearningRecord::AddAttempt(std::int64_t quizId, const SAttempt& attempt,
                                 const SQuizScore& soFar) {
    return Write("an answer could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        SAttempt row = attempt;
        row.questionId = m_run.QuestionRow(attempt.questionId);
        const bool ok = Exec(db, "BEGIN", failure) && InsertAttempt(db, row, failure) &&
                        UpdateScore(db, m_run.QuizRow(quizId), soFar, std::nullopt, failure) &&
                        Exec(db, "COMMIT", failure);
        if (!ok) {
            QSqlError ignored;
            Exec(db, "ROLLBACK", &ignored);
            return false;
        }
        m_run.Attempt(quizId, attempt, soFar);
        return true;
    });
}

bool CLearningRecord::KeepDrillState(int level, const QByteArray& state) {
    return Write("the drill's progress could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        return record::KeepDrillState(db, level, state, failure);
    });
}

bool CLearningRecord::EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final) {
    return Write("the end of a quiz could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!UpdateScore(db, m_run.QuizRow(quizId), final, endedAt, failure))
            return false;
        m_run.End(quizId, endedAt, final);
        return true;
    });
}

} // namespace record
