/*
 * Keeps the learning record open at one path and writes each quiz, question, answer, drill state
 * and Sa check into it through Write. Write first follows the file (the damage check, then the
 * identity check), and on damage or replacement calls Recover, which reopens the path, setting
 * aside what cannot serve, and writes every row of m_run, the run's rows kept in memory, into the
 * new file. While a background upgrade runs, each write call keeps its row in m_run and the
 * pending journal instead, and PollUpgrade writes them once the upgrade is in. Shut stops the
 * threads that use the file before removing the connection.
 */
#include "LearningRecord.h"

#include "RecordRows.h"
#include "RecordSchema.h"
#include "SqliteFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>

#include <sqlite3.h>

namespace record {

namespace {

// The Qt driver gives the raw handle as a QVariant; its type name is checked so that a driver
// other than SQLite yields nullptr, and Opened then starts no checkpointer.
sqlite3* HandleOf(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(handle.constData());
    return nullptr;
}

} // namespace

QString CLearningRecord::DefaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           "/learning-record.sqlite";
}

// The connection is named after this object's address, so two records in one process never share a
// Qt connection; the inspection at opening uses the same name with "-inspect".
CLearningRecord::CLearningRecord()
    : m_connection(QString("harmovo-record-%1").arg(reinterpret_cast<quintptr>(this))) {}

CLearningRecord::~CLearningRecord() {
    Close();
}

// A clock set by SetClock wins over the wall clock.
std::int64_t CLearningRecord::Now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// Hands over the notices gathered so far and leaves the list empty, so each notice is returned
// once.
std::vector<CLearningRecord::SNotice> CLearningRecord::TakeNotices() {
    return std::exchange(m_notices, {});
}

// The order matters: kept answers are written and the file followed while the connection still
// exists, and m_run is cleared only after both, since Recover rewrites its rows into a new file.
void CLearningRecord::Close() {
    // The answers kept while the file is brought up to date are written before it closes.
    if (m_upgrading) {
        // After Wait the result is in, so PollUpgrade acts on it instead of returning false.
        m_upgrade.Wait();
        PollUpgrade();
    }
    // A file moved, deleted or overwritten since the last answer still gets the run.
    if (m_open)
        FollowTheFile();
    Shut(true);
    m_run.Clear(); // the run ends here
}

// The damage check and the upgrade thread are stopped before the connection goes, as both work on
// the file; m_upgrading is cleared so no later call keeps rows for an upgrade that no longer runs.
void CLearningRecord::Shut(bool checkpoint) {
    m_check.Stop();
    m_upgrade.Wait();
    m_upgrading = false;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // Before the connection goes: its close makes the last copy of the journal.
        m_checkpointer.Stop();
        if (!checkpoint && db.isOpen())
            LeaveJournalOut(db);
        db.close();
        // The local copy is dropped before removeDatabase, which expects no QSqlDatabase of the
        // connection still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    // Only now: closing our handle would drop SQLite's locks on the file.
    m_identity.Release();
    m_open = false;
}

// Everything of the last run is reset before the file opens, so notices, problems and kept rows
// never carry over from one path to the next.
bool CLearningRecord::Open(const QString& path, std::int64_t now) {
    Close();
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    m_notices.clear();
    m_run.Clear();
    m_keptRows = 0;
    m_keptDrill.clear();
    m_toldNotKept = false;
    m_pending.SetRecord(path);
    // The folder is made first: SQLite creates a missing file but not its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!OpenAtPath(now, true))
        return false;
    // The rows a killed run left beside the record are taken only once the file is open; m_open,
    // not true, is returned, as it is the state after they are taken.
    if (m_pending.Exists())
        TakePending();
    return m_open;
}

// Opens the path; when it holds a damaged or foreign file (any result but Opened or Failed), sets
// it aside and tries once more on the freed path. A second failure of any kind stops the record,
// so a file that keeps failing never loops.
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
    // atOpening tells the window whether the file was found as the record opened or during the run
    // (Recover passes false).
    m_notices.push_back(
        {damaged ? NoticeKind::Damaged : NoticeKind::Foreign, m_setAside, atOpening});
    if (OpenFile(&error) == Opening::Opened)
        return true;
    m_problem = error;
    return false;
}

// Closes any earlier connection first. A missing or empty file is a new record and is not
// inspected; a file with bytes is inspected on a connection of its own, and any verdict but Opened
// returns before anything writes to it.
Opening CLearningRecord::OpenFile(QString* error) {
    Shut(true);
    if (QFileInfo(m_path).size() > 0) {
        const Opening inspected = InspectRecordFile(m_path, m_connection + "-inspect", error);
        if (inspected != Opening::Opened)
            return inspected;
    }
    bool upgradeLater = false;
    const Opening opened =
        OpenForWriting(m_path, m_connection, m_upgradeInBackground, &upgradeLater, error);
    if (opened != Opening::Opened) {
        Shut(true);
        return opened;
    }
    m_open = true;
    // An upgrade left for the background runs on its own thread, and Opened waits until
    // PollUpgrade sees it done; rows go to memory meanwhile.
    if (upgradeLater) {
        m_upgrading = true;
        m_upgrade.Start(m_path, m_upgradeHold);
    } else {
        Opened();
    }
    return Opening::Opened;
}

void CLearningRecord::Opened() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The mark into the file's own header now, not only into the journal: the check that
    // the file at the path is still ours reads the header.
    QSqlError ignored;
    Exec(db, "PRAGMA wal_checkpoint(PASSIVE)", &ignored);
    if (sqlite3* handle = HandleOf(db))
        m_checkpointer.Start(handle, m_path, m_checkpointPages);
    m_identity.Take(m_path);
    m_check.Start(m_path);
}

// Shut(false) closes without copying the journal in, so the file moves as it was found.
bool CLearningRecord::SetFileAside(std::int64_t now, const QString& why, QString* error) {
    Shut(false);
    return record::SetFileAside(m_path, now, why, &m_setAside, error);
}

// The reason reads "what: error", e.g. "an answer could not be recorded: disk full"; with m_open
// false every later write returns false at once.
bool CLearningRecord::Fail(const QString& what, const QString& error) {
    // The connection stays until Close or the next Open: the caller's queries still hold it.
    m_problem = what + ": " + error;
    m_open = false;
    return false;
}

// True once the check's result is in and acted on; false while an upgrade or the check still runs.
// Damage found while the record is open moves the run to a new file through Recover; if that
// fails, the record stops with both reasons.
bool CLearningRecord::PollCheck() {
    if (m_upgrading && !PollUpgrade())
        return false;
    if (!m_open && !m_check.HasEnded())
        return true; // the record stopped (the upgrade failed): nothing left to act on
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

// The upgrade is waited on first, as the check follows it; each poll then finds its result in.
void CLearningRecord::FinishCheck() {
    if (m_upgrading) {
        m_upgrade.Wait();
        PollUpgrade();
    }
    m_check.Wait();
    PollCheck();
}

// Acts on the damage check first, then compares the file at the path with the one opened: no
// change returns true, a move or deletion recovers as Replaced, an overwrite as Overwritten. A
// failed recovery stops the record with Recover's reason.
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
    // The clock is read once, so the set-aside name and the reopening share one moment.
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
    // A damaged file is set aside; a moved, deleted or overwritten one is closed with its journal
    // left out and our journal files removed, leaving the path to whatever is there now.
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
            m_checkpointer.Stop(); // it holds the connection's handle
            LeaveJournalOut(db);
            db.close();
        }
        // The journals left beside the path are the old file's: the next file there must not
        // read them as its own.
        m_identity.RemoveOurJournals();
        Shut(false);
        m_notices.push_back({NoticeKind::Replaced, QString(), false});
    }
    // Reopening may itself set aside a foreign or damaged file found at the path, with those
    // notices marked as found during the run.
    if (!OpenAtPath(now, false)) {
        *error = m_problem;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlError failure;
    // Every row of the run goes into the new file in one transaction: either all are there or,
    // after ROLLBACK, none, and the caller stops the record.
    if (Exec(db, "BEGIN", &failure) && m_run.WriteAll(db, &failure) && Exec(db, "COMMIT", &failure))
        return true;
    QSqlError ignored;
    Exec(db, "ROLLBACK", &ignored);
    *error = "the answers of this run could not be written again: " + Describe(failure);
    return false;
}

// False while the upgrade runs. Once its result is in, it is taken once: m_upgradeEnded is set for
// TakeUpgradeEnded, and nothing more is done if the record stopped meanwhile.
bool CLearningRecord::PollUpgrade() {
    const std::optional<CRecordUpgrade::SResult> result = m_upgrade.TakeResult();
    if (!result)
        return false;
    m_upgrading = false;
    m_upgradeEnded = true;
    if (!m_open)
        return true;
    QString error;
    switch (result->outcome) {
    // The remaining migration steps run on this connection, Opened starts what was deferred, and
    // the run's kept rows and drill states are written.
    case CRecordUpgrade::Outcome::Done: {
        // Whatever steps are left are quick; the mark goes on with them.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (Migrate(db, &error) != MigrationResult::Current) {
            m_problem = "the file could not be brought up to date (" + error + ")";
            m_open = false;
            return true;
        }
        Opened();
        if (!WriteKept(true, &error)) {
            m_problem = "the answers given while it was brought up to date could not be "
                        "recorded: " +
                        error;
            m_open = false;
        }
        break;
    }
    // Recover already writes the run's rows into the new record, so WriteKept adds only the drill
    // states.
    case CRecordUpgrade::Outcome::Damaged:
        if (!Recover(Cause::Damaged, &error)) {
            m_problem = "the file is damaged (" + result->words + "); " + error;
            m_open = false;
            break;
        }
        // The run's answers are in the new record; the drill's states follow.
        WriteKept(false, &error);
        break;
    case CRecordUpgrade::Outcome::Failed:
        m_problem = "the file could not be brought up to date: " + result->words;
        m_open = false;
        break;
    }
    return true;
}

// Writes the kept rows (when rows is true) and each kept drill state in one transaction; on
// success the drill states and the pending file are dropped. On damage, Recover writes the run's
// rows into a new file and the call repeats with rows false, so no row is written twice.
bool CLearningRecord::WriteKept(bool rows, QString* error) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlError failure;
    bool ok = Exec(db, "BEGIN", &failure) && (!rows || m_run.WriteAll(db, &failure));
    for (const auto& [level, state] : m_keptDrill)
        ok = ok && record::KeepDrillState(db, level, state, &failure);
    ok = ok && Exec(db, "COMMIT", &failure);
    if (ok) {
        m_keptDrill.clear();
        m_pending.Remove(); // the rows it kept are in the record now
        return true;
    }
    QSqlError ignored;
    Exec(db, "ROLLBACK", &ignored);
    // Recover writes the run's rows into a new record; the drill's states follow.
    if (IsDamage(failure) && Recover(Cause::Damaged, error))
        return WriteKept(false, error);
    // An error Recover already set is kept; only otherwise does SQLite's failure become the
    // reason.
    if (error->isEmpty())
        *error = Describe(failure);
    return false;
}

// A stopped record returns false without touching Problem. The lambdas add to m_run only after
// their write succeeds, so after Recover has rewritten the run into a new file, the one retry
// writes this row there once, not twice.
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
    if (m_upgrading && !PollUpgrade()) {
        // During an upgrade the quiz's id comes from the m_keptRows counter; the row is kept in
        // m_run and journaled beside the record, and the id returned is what later calls pass as
        // quizId.
        const std::int64_t id = m_run.Quiz(quiz, ++m_keptRows);
        CPendingJournal::SRow row;
        row.kind = CPendingJournal::Kind::Quiz;
        row.id = id;
        row.quiz = quiz;
        Journal(row);
        return id;
    }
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
    if (m_upgrading && !PollUpgrade()) {
        const std::int64_t id = m_run.Question(quizId, number, notes, name, ++m_keptRows);
        CPendingJournal::SRow row;
        row.kind = CPendingJournal::Kind::Question;
        row.id = id;
        row.quizId = quizId;
        row.number = number;
        row.notes = notes;
        row.name = name;
        Journal(row);
        return id;
    }
    std::optional<std::int64_t> id;
    Write("a question could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        std::int64_t row = 0;
        // The caller's quiz id goes through m_run.QuizRow to the quiz's row in the current file.
        if (!InsertQuestion(db, m_run.QuizRow(quizId), number, notes, name, &row, failure))
            return false;
        id = m_run.Question(quizId, number, notes, name, row);
        return true;
    });
    return id;
}

bool CLearningRecord::AddAttempt(std::int64_t quizId, const SAttempt& attempt,
                                 const SQuizScore& soFar) {
    if (m_upgrading && !PollUpgrade()) {
        m_run.Attempt(quizId, attempt, soFar);
        CPendingJournal::SRow row;
        row.kind = CPendingJournal::Kind::Attempt;
        row.quizId = quizId;
        row.attempt = attempt;
        row.score = soFar;
        Journal(row);
        return true;
    }
    return Write("an answer could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // The question id is mapped on a copy, so m_run still gets the attempt with the caller's
        // ids. The attempt and the score commit together; on any failure ROLLBACK leaves neither.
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
    if (m_upgrading && !PollUpgrade()) {
        // Only the last state of each level is kept in memory, as the map overwrites earlier ones,
        // while each is journaled.
        m_keptDrill[level] = state;
        CPendingJournal::SRow row;
        row.kind = CPendingJournal::Kind::Drill;
        row.level = level;
        row.state = state;
        Journal(row);
        return true;
    }
    return Write("the drill's progress could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        return record::KeepDrillState(db, level, state, failure);
    });
}

bool CLearningRecord::AddSaCheck(const SSaCheck& check) {
    if (m_upgrading && !PollUpgrade()) {
        m_run.SaCheck(check);
        CPendingJournal::SRow row;
        row.kind = CPendingJournal::Kind::SaCheck;
        row.saCheck = check;
        Journal(row);
        return true;
    }
    return Write("a check of Sa could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!InsertSaCheck(db, check, failure))
            return false;
        m_run.SaCheck(check);
        return true;
    });
}

bool CLearningRecord::EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final) {
    if (m_upgrading && !PollUpgrade()) {
        // Kept in m_run before the upgrade ends, so the end is written with the run's other rows.
        m_run.End(quizId, endedAt, final);
        CPendingJournal::SRow row;
        row.kind = CPendingJournal::Kind::End;
        row.quizId = quizId;
        row.score = final;
        row.endedAt = endedAt;
        Journal(row);
        return true;
    }
    return Write("the end of a quiz could not be recorded", [&](QSqlError* failure) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!UpdateScore(db, m_run.QuizRow(quizId), final, endedAt, failure))
            return false;
        m_run.End(quizId, endedAt, final);
        return true;
    });
}

} // namespace record
