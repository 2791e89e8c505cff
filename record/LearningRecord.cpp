#include "LearningRecord.h"

#include "RecordSchema.h"
#include "SqlErrorText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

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

// An empty text bound as NULL would break the NOT NULL columns (an answer of no notes, no
// output device): bind it as an empty text.
QVariant Bindable(const QString& text) {
    return text.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(text);
}

// A text that may be absent (a note question's name, no scale chosen): NULL when empty.
QVariant OptionalText(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QString Describe(const QSqlError& error) {
    return Reason(error) + " (" + SqlErrorText(error) + ")";
}

// One statement; on failure *error gets the learner's reason and *damaged whether the file
// is damaged.
bool Exec(QSqlQuery& query, QSqlError* failure) {
    if (query.exec())
        return true;
    *failure = query.lastError();
    return false;
}

bool Exec(QSqlDatabase& db, const QString& statement, QSqlError* failure) {
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    *failure = query.lastError();
    return false;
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

void CLearningRecord::Close() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

bool CLearningRecord::Open(const QString& path, std::int64_t now) {
    Close();
    m_path = path;
    m_problem.clear();
    m_setAside.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());

    QString error;
    bool damaged = false;
    if (OpenFile(&error, &damaged))
        return true;
    if (!damaged) {
        m_problem = error;
        return false;
    }
    // A damaged file is kept for whoever can rescue it, and a new record begins.
    QString moveError;
    if (!SetDamagedFileAside(now, &moveError)) {
        m_problem = error + "; setting it aside failed: " + moveError;
        return false;
    }
    if (OpenFile(&error, &damaged))
        return true;
    m_problem = error;
    return false;
}

bool CLearningRecord::OpenFile(QString* error, bool* damaged) {
    Close();
    // The connection's handles are gone before Close removes it.
    const bool opened = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_connection);
        db.setDatabaseName(m_path);
        QSqlError failure;
        bool ok = db.open();
        if (!ok)
            failure = db.lastError();
        // The journal first: its pragma is the first read of the file, so a file that is not
        // a database shows here. WAL with NORMAL sync survives the program being killed; a
        // commit is one append to the journal.
        ok = ok && Exec(db, QString("PRAGMA busy_timeout = %1").arg(kOpenBusyMs), &failure) &&
             Exec(db, "PRAGMA journal_mode = WAL", &failure) &&
             Exec(db, "PRAGMA synchronous = NORMAL", &failure) &&
             Exec(db, "PRAGMA foreign_keys = ON", &failure);
        if (ok) {
            QString migrationError;
            switch (Migrate(db, &migrationError)) {
            case MigrationResult::Current:
                break;
            case MigrationResult::Newer:
                *error = "the file was written by a newer version of Harmovo";
                *damaged = false;
                return false;
            case MigrationResult::Failed:
                ok = false;
                failure = db.lastError();
                if (!failure.isValid()) {
                    // The schema reports its own text; ask SQLite once more for the code.
                    QSqlQuery probe(db);
                    probe.exec("SELECT count(*) FROM sqlite_master");
                    failure = probe.lastError();
                }
                if (!failure.isValid()) {
                    *error = "the file cannot be used (" + migrationError + ")";
                    *damaged = false;
                    return false;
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
            *damaged = IsDamage(failure);
        }
        return ok;
    }();
    if (!opened) {
        Close();
        return false;
    }
    m_open = true;
    return true;
}

bool CLearningRecord::SetDamagedFileAside(std::int64_t now, QString* error) {
    Close();
    const QFileInfo info(m_path);
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString("yyyy-MM-dd-HHmmss");
    const QString stem = info.absolutePath() + "/" + info.completeBaseName() + "-damaged-" + stamp;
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

std::optional<std::int64_t> CLearningRecord::BeginQuiz(const SQuizStart& quiz) {
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare("INSERT INTO quizzes(started_at, utc_offset, level, mode, instrument,"
                  " output_device, questions, drill) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    query.addBindValue(qint64(quiz.startedAt));
    query.addBindValue(quiz.utcOffset);
    query.addBindValue(quiz.level);
    query.addBindValue(quiz.mode);
    query.addBindValue(quiz.instrument);
    query.addBindValue(Bindable(quiz.outputDevice));
    query.addBindValue(quiz.questions);
    query.addBindValue(quiz.drill ? 1 : 0);
    QSqlError failure;
    if (!Exec(query, &failure)) {
        Fail("a quiz could not be recorded", Describe(failure));
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

std::optional<std::int64_t> CLearningRecord::AddQuestion(std::int64_t quizId, int number,
                                                         const Notes& notes, const QString& name) {
    if (!m_open)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare("INSERT INTO questions(quiz_id, number, notes, name) VALUES(?, ?, ?, ?)");
    query.addBindValue(qint64(quizId));
    query.addBindValue(number);
    query.addBindValue(Bindable(FormatNotes(notes)));
    query.addBindValue(OptionalText(name));
    QSqlError failure;
    if (!Exec(query, &failure)) {
        Fail("a question could not be recorded", Describe(failure));
        return std::nullopt;
    }
    return query.lastInsertId().toLongLong();
}

bool CLearningRecord::AddAttempt(std::int64_t quizId, const SAttempt& attempt,
                                 const SQuizScore& soFar) {
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlError failure;
    bool ok = Exec(db, "BEGIN", &failure);
    if (ok) {
        QSqlQuery row(db);
        row.prepare("INSERT INTO attempts(question_id, attempt, answered_at, answer, right,"
                    " replays, retries, seconds, answer_name) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        row.addBindValue(qint64(attempt.questionId));
        row.addBindValue(attempt.attempt);
        row.addBindValue(qint64(attempt.answeredAt));
        row.addBindValue(Bindable(FormatNotes(attempt.answer)));
        row.addBindValue(attempt.right ? 1 : 0);
        row.addBindValue(attempt.replays);
        row.addBindValue(attempt.retries);
        row.addBindValue(attempt.seconds ? QVariant(*attempt.seconds)
                                         : QVariant(QMetaType::fromType<double>()));
        row.addBindValue(OptionalText(attempt.answerName));
        ok = Exec(row, &failure);
        const qint64 attemptId = ok ? row.lastInsertId().toLongLong() : 0;

        // Each question note with the note played in its place: the answer's note at the
        // same position, none when the answer is shorter. A scale or raga is judged whole, by
        // name: its notes stay out of the figures of single notes.
        const std::size_t asked = attempt.askedName.isEmpty() ? attempt.asked.size() : 0;
        QSqlQuery notes(db);
        notes.prepare(
            "INSERT INTO attempt_notes(attempt_id, position, asked, played) VALUES(?, ?, ?, ?)");
        for (std::size_t i = 0; ok && i < asked; ++i) {
            notes.bindValue(0, attemptId);
            notes.bindValue(1, int(i));
            notes.bindValue(2, attempt.asked[i]);
            notes.bindValue(3, i < attempt.answer.size() ? QVariant(attempt.answer[i])
                                                         : QVariant(QMetaType::fromType<int>()));
            ok = Exec(notes, &failure);
        }

        QSqlQuery score(db);
        score.prepare("UPDATE quizzes SET score_line = ?, score = ?, accuracy = ?, efficiency = ?"
                      " WHERE id = ?");
        score.addBindValue(soFar.scoreLine);
        score.addBindValue(soFar.score);
        score.addBindValue(soFar.accuracy);
        score.addBindValue(soFar.efficiency);
        score.addBindValue(qint64(quizId));
        ok = ok && Exec(score, &failure) && Exec(db, "COMMIT", &failure);
    }
    if (ok)
        return true;
    QSqlError ignored;
    Exec(db, "ROLLBACK", &ignored);
    return Fail("an answer could not be recorded", Describe(failure));
}

bool CLearningRecord::EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final) {
    if (!m_open)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare("UPDATE quizzes SET ended_at = ?, score_line = ?, score = ?, accuracy = ?,"
                  " efficiency = ? WHERE id = ?");
    query.addBindValue(qint64(endedAt));
    query.addBindValue(final.scoreLine);
    query.addBindValue(final.score);
    query.addBindValue(final.accuracy);
    query.addBindValue(final.efficiency);
    query.addBindValue(qint64(quizId));
    QSqlError failure;
    if (!Exec(query, &failure))
        return Fail("the end of a quiz could not be recorded", Describe(failure));
    return true;
}

} // namespace record
