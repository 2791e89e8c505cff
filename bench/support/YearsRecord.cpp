/*
 * Builds a synthetic learning record in a temporary file, cached by answer count, schema version
 * and generation. The file is made at version 3 through record::Migrate. It is then filled with
 * quizzes, questions, attempts and their notes through raw SQLite statements in one transaction,
 * upgraded to record::kVersion with the upgrade timed, and given sung notes and weekly Sa checks
 * by set-based SQL. All of this happens in a .part file that is renamed into place only when every
 * step succeeded. CopyOf gives a benchmark a writable copy.
 */
#include "YearsRecord.h"

#include "record/RecordSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace {

// Changes whenever the generated answers change.
constexpr int kGeneration = 3; // 3: sung notes and checks of Sa
constexpr int kFirstVersion = 3; // the file is made at this version, then upgraded
constexpr double kAnswersPerQuiz = 47.875; // 1,000,000 answers in 20,888 quizzes
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kSpan = 4 * 365 * kDayMs;

// The names asked at the scale or raga levels, by naming.
constexpr std::array<std::array<const char*, 6>, 2> kNames = {{
    {"Kanakangi", "Shankarabharanam", "Kalyani", "Mohanam", "Hindolam", "Abhogi"},
    {"Major", "Natural Minor", "Dorian", "Lydian", "Blues", "Whole Tone"},
}};

// SQLite's statements of the generator; the first failure is kept and ends the generation.
class CWriter {
public:
    // m_db is borrowed: the destructor finalizes only the statements prepared here and never
    // closes the connection.
    explicit CWriter(sqlite3* db) : m_db(db) {}
    ~CWriter() {
        for (sqlite3_stmt* statement : m_statements)
            sqlite3_finalize(statement);
    }
    CWriter(const CWriter&) = delete;
    CWriter& operator=(const CWriter&) = delete;

    bool Exec(const char* sql) {
        return Check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        Check(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK, sql);
        // The statement is kept for finalizing even when preparing failed and it is null, which
        // sqlite3_finalize accepts.
        m_statements.push_back(statement);
        return statement;
    }
    // Runs the insert and returns its row id (0 after a failure).
    std::int64_t Insert(sqlite3_stmt* statement) {
        const bool ok = Check(sqlite3_step(statement) == SQLITE_DONE, "insert");
        // The reset lets the caller bind the next row. A binding that is not rebound keeps its old
        // value.
        sqlite3_reset(statement);
        return ok ? sqlite3_last_insert_rowid(m_db) : 0;
    }
    bool Ok() const { return m_error.isEmpty(); }
    const QString& Error() const { return m_error; }

private:
    // Once an error is recorded, every later check returns false, even for a call that worked. The
    // first message therefore stays, and loops testing Ok() stop.
    bool Check(bool ok, const char* what) {
        if (!ok && m_error.isEmpty())
            m_error = QString("%1: %2").arg(what, sqlite3_errmsg(m_db));
        return ok && m_error.isEmpty();
    }

    sqlite3* m_db;
    std::vector<sqlite3_stmt*> m_statements;
    QString m_error;
};

// Joins the notes with single spaces, for example {60, 64, 67} gives "60 64 67". An empty list
// gives an empty string.
std::string Text(const std::vector<int>& notes) {
    std::string text;
    for (int note : notes)
        text += (text.empty() ? "" : " ") + std::to_string(note);
    return text;
}

bool Generate(sqlite3* db, int answers, QString* error) {
    CWriter writer(db);
    // Rounds answers / 47.875 to the nearest count: 1,000,000 gives 20887.7, so 20888 quizzes.
    const int quizzes = static_cast<int>(answers / kAnswersPerQuiz + 0.5);
    std::mt19937 random(20240320);
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
    };
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto weak = [](int note) { return note == 65 || note == 66 || note == 70; };
    sqlite3_stmt* quiz = writer.Prepare(
        "INSERT INTO quizzes(started_at, utc_offset, ended_at, level, mode, instrument,"
        " output_device, questions, score_line, score, accuracy, efficiency, drill)"
        " VALUES(?, 3600, ?, ?, ?, 0, 'Built-in Synthesizer', ?, '', 0, 0.9, 0.8, ?)");
    sqlite3_stmt* question =
        writer.Prepare("INSERT INTO questions(quiz_id, number, notes, name) VALUES(?, ?, ?, ?)");
    sqlite3_stmt* attempt = writer.Prepare(
        "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
        " retries, seconds, answer_name) VALUES(?, ?, ?, ?, ?, 0, ?, ?, ?)");
    sqlite3_stmt* attemptNote = writer.Prepare(
        "INSERT INTO attempt_notes(attempt_id, position, asked, played) VALUES(?, ?, ?, ?)");
    writer.Exec("BEGIN");
    long long written = 0;
    for (int q = 0; q < quizzes && writer.Ok(); ++q) {
        // Quizzes are evenly spaced over the span ending at kYearsEnd, the first at its start.
        // kSpan * q stays far within 64 bits.
        const std::int64_t started = kYearsEnd - kSpan + kSpan * q / quizzes;
        const bool named = q % 10 == 9;
        const int mode = (q / 10) % 2;
        // An unnamed quiz maps q % 10 of 0..8 through halving and mod 4 to levels
        // 0,0,1,1,2,2,3,3,0. A named quiz (every tenth) is level 4 in mode 0 and 5 in mode 1, so q
        // = 19 gives level 5.
        const int level = named ? 4 + mode : (q % 10) / 2 % 4;
        // budget is the running total owed after this quiz, so quizzes share the answers to within
        // one and the last ends at exactly `answers`. For example, the first of 20888 quizzes for
        // 1,000,000 answers gets 47.
        const long long budget = static_cast<long long>(answers) * (q + 1) / quizzes;
        int questions = 0;
        sqlite3_bind_int64(quiz, 1, started);
        sqlite3_bind_int64(quiz, 2, started + 15 * 60 * 1000);
        sqlite3_bind_int(quiz, 3, level);
        sqlite3_bind_int(quiz, 4, mode);
        sqlite3_bind_int(quiz, 5, 36);
        sqlite3_bind_int(quiz, 6, q % 13 == 0 ? 1 : 0);
        const std::int64_t quizId = writer.Insert(quiz);
        while (written < budget && writer.Ok()) {
            std::vector<int> asked;
            // A named question asks eight notes, levels 0 and 1 ask one note, and levels 2 and 3
            // ask two to four. Levels 1 and 3 draw notes from 36..100, the rest from 60..71.
            const int count = named ? 8 : level < 2 ? 1 : between(2, 4);
            for (int i = 0; i < count; ++i)
                asked.push_back(level == 1 || level == 3 ? between(36, 100) : between(60, 71));
            sqlite3_bind_int64(question, 1, quizId);
            sqlite3_bind_int(question, 2, ++questions);
            const std::string askedText = Text(asked);
            sqlite3_bind_text(question, 3, askedText.c_str(), -1, SQLITE_TRANSIENT);
            const auto& names = kNames[std::size_t(mode)];
            // questions is already incremented, so question 1 takes the name at index 1. A wrong
            // named answer gives the following name.
            const char* name = names[std::size_t(questions % 6)];
            if (named)
                sqlite3_bind_text(question, 4, name, -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(question, 4);
            const std::int64_t questionId = writer.Insert(question);
            // Tries stop at the first right one or when the budget is reached, which can cut a
            // question's retries short at the end of a quiz.
            for (int tryNumber = 1; tryNumber <= 3 && written < budget; ++tryNumber) {
                // The third try is always right. An earlier try is wrong with chance 0.5 when the
                // last asked note is 65, 66 or 70, and 0.1 otherwise.
                const bool wrong = tryNumber < 3 && chance(weak(asked.back()) ? 0.5 : 0.1);
                std::vector<int> played = asked;
                // Only the last note is played wrong, a semitone up or down, so every other note
                // matches what was asked.
                if (wrong)
                    played.back() += chance(0.5) ? 1 : -1;
                sqlite3_bind_int64(attempt, 1, questionId);
                sqlite3_bind_int(attempt, 2, tryNumber);
                // Each question has three 8-second slots after the quiz start: question 2, try 1
                // is answered at started + 56,000 ms.
                sqlite3_bind_int64(attempt, 3, started + (questions * 3 + tryNumber) * 8000);
                const std::string playedText = Text(played);
                sqlite3_bind_text(attempt, 4, playedText.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(attempt, 5, wrong ? 0 : 1);
                sqlite3_bind_int(attempt, 6, tryNumber - 1);
                sqlite3_bind_double(attempt, 7, 0.8 + between(0, 40) / 10.0);
                if (named)
                    sqlite3_bind_text(attempt, 8,
                                      wrong ? names[std::size_t((questions + 1) % 6)] : name, -1,
                                      SQLITE_STATIC);
                else
                    sqlite3_bind_null(attempt, 8);
                const std::int64_t attemptId = writer.Insert(attempt);
                ++written;
                // A scale or raga is judged by name, not note by note.
                for (int i = 0; i < (named ? 0 : count); ++i) {
                    sqlite3_bind_int64(attemptNote, 1, attemptId);
                    sqlite3_bind_int(attemptNote, 2, i);
                    sqlite3_bind_int(attemptNote, 3, asked[std::size_t(i)]);
                    sqlite3_bind_int(attemptNote, 4, played[std::size_t(i)]);
                    writer.Insert(attemptNote);
                }
                if (!wrong)
                    break;
            }
        }
    }
    // COMMIT runs even after a failure. By then the writer holds the first error, so Ok() stays
    // false.
    writer.Exec("COMMIT");
    *error = writer.Error();
    return writer.Ok();
}

// Runs one statement through Qt. On failure, error gets the driver's message followed by the SQL.
bool Pragma(QSqlDatabase& db, const char* sql, QString* error) {
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = query.lastError().text() + " in: " + sql;
    return false;
}

// The tables of a version, made or upgraded as the program does (in WAL mode, as the program
// keeps its record); the time of the upgrade alone in ms.
bool Migrate(const QString& path, int version, double* ms, QString* error) {
    const QString connection = "bench-years-record";
    bool ok = false;
    {
        // The named connection lives only inside this block, because removeDatabase needs every
        // QSqlDatabase handle to it gone first.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        ok = db.open() && Pragma(db, "PRAGMA journal_mode = WAL", error);
        if (!db.isOpen())
            *error = db.lastError().text();
        QElapsedTimer timer;
        timer.start();
        // Only record::Migrate is timed, and any result but Current fails the step. When an
        // earlier step failed, the call is skipped and ms is near zero.
        ok = ok && record::Migrate(db, error, version) == record::MigrationResult::Current;
        *ms = double(timer.nsecsElapsed()) / 1e6;
        // The checkpoint empties the WAL into the main file, and the return to DELETE mode leaves
        // a single file that can be renamed or copied alone.
        ok = ok && Pragma(db, "PRAGMA wal_checkpoint(TRUNCATE)", error)
             && Pragma(db, "PRAGMA journal_mode = DELETE", error);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

// The answers written by SQLite itself: through Qt's driver they would take several times
// as long.
bool Fill(const QString& path, int answers, QString* error) {
    sqlite3* db = nullptr;
    // sqlite3_open can return a connection even when it fails, so the close below runs on both
    // paths.
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    if (ok) {
        CWriter pragmas(db);
        ok = pragmas.Exec("PRAGMA journal_mode = WAL") && pragmas.Exec("PRAGMA synchronous = OFF")
             && Generate(db, answers, error) && pragmas.Exec("PRAGMA wal_checkpoint(TRUNCATE)")
             && pragmas.Exec("PRAGMA journal_mode = DELETE");
        if (!pragmas.Ok())
            *error = pragmas.Error();
    } else {
        *error = QString("cannot open %1").arg(path);
    }
    sqlite3_close(db);
    return ok;
}

// A learner who sings a quarter of the answers: a sung note per note asked of every fourth
// attempt, within ±40 cents, the three notes heard wrong also sung 12 cents flat; and a check
// of Sa each week of the four years. Written at the current version, through its trigger, so
// the summaries are the program's own.
bool Sing(const QString& path, QString* error) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    if (ok) {
        CWriter writer(db);
        // Both inserts share one transaction, and only attempts whose id is divisible by 4 get
        // sung notes. For attempt 8, position 0, note 65 the cents are (296 + 0) % 81 - 40 - 12 =
        // 53 - 52 = 1. The Sa checks count n from 0 to 208, giving 209 rows at 7-day steps back
        // from kYearsEnd. Their means, spreads and drifts cycle over -8..8, 6..10 and -3..3.
        ok = writer.Exec("PRAGMA synchronous = OFF") && writer.Exec("BEGIN")
             && writer.Exec("INSERT INTO sung_notes(attempt_id, position, target, median_hz,"
                            " cents, duration_ms) SELECT n.attempt_id, n.position, n.asked, 440.0,"
                            " (n.attempt_id * 37 + n.position * 11) % 81 - 40 - CASE WHEN n.asked"
                            " IN (65, 66, 70) THEN 12 ELSE 0 END, 300 + n.attempt_id % 700"
                            " FROM attempt_notes n WHERE n.attempt_id % 4 = 0")
             && writer.Exec(QString("WITH RECURSIVE weeks(n) AS (SELECT 0 UNION ALL SELECT n + 1"
                                    " FROM weeks WHERE n < 208) INSERT INTO sa_checks(checked_at,"
                                    " utc_offset, sa, mean_cents, spread_cents, drift_cents,"
                                    " duration_ms) SELECT %1 - n * 7 * 86400000, 0, 48,"
                                    " n % 17 - 8, 6 + n % 5, n % 7 - 3, 5000 FROM weeks")
                                .arg(kYearsEnd)
                                .toUtf8()
                                .constData())
             && writer.Exec("COMMIT");
        if (!writer.Ok())
            *error = writer.Error();
    } else {
        *error = QString("cannot open %1").arg(path);
    }
    sqlite3_close(db);
    return ok;
}

} // namespace

SYearsRecord YearsRecord(int answers, QString* error) {
    // A change to the answer count, record::kVersion or kGeneration gives a new file name, so an
    // older cache is never read.
    const QString stem = QDir::temp().filePath(QString("harmovo-bench-years-%1-v%2-g%3")
                                                   .arg(answers)
                                                   .arg(record::kVersion)
                                                   .arg(kGeneration));
    SYearsRecord made;
    made.path = stem + ".sqlite";
    made.answers = answers;
    const QString timing = stem + ".upgrade-ms";
    // A cached record returns at once. A missing or unreadable timing file leaves upgradeMs at -1,
    // and madeNow stays false.
    if (QFileInfo::exists(made.path)) {
        QFile file(timing);
        if (file.open(QIODevice::ReadOnly))
            made.upgradeMs = file.readAll().toDouble();
        return made;
    }
    const QString part = stem + ".part";
    // Files left by an interrupted run, with their WAL and shared-memory files, are removed so the
    // .part starts empty.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(part + suffix);
    std::fprintf(stderr, "generating a record of %d answers in %s ...\n", answers,
                 qPrintable(made.path));
    double unused = 0.0;
    // The steps run in order and the first failure stops the rest: tables at version 3, the
    // answers, the timed upgrade, the singing, then the rename. The first migration's time is
    // discarded.
    if (!Migrate(part, kFirstVersion, &unused, error) || !Fill(part, answers, error)
        || !Migrate(part, record::kVersion, &made.upgradeMs, error) || !Sing(part, error)
        || !QFile::rename(part, made.path)) {
        // Every step except the rename fills error itself, so an empty error means the rename
        // failed.
        if (error->isEmpty())
            *error = QString("cannot rename %1").arg(part);
        made.path.clear();
        return made;
    }
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(part + suffix);
    QFile file(timing);
    // The upgrade time is stored beside the record so that a later cached run can report it.
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(made.upgradeMs));
    made.madeNow = true;
    return made;
}

QString CopyOf(const QString& record, const QString& dir) {
    const QString copy = QDir(dir).filePath("learning-record.sqlite");
    // QFile::copy does not overwrite, and SQLite could read a stale -wal or -shm along with the
    // new file, so all three files are removed first.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + suffix);
    if (!QFile::copy(record, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(record));
        // A failed copy ends the whole process with status 1.
        std::exit(1);
    }
    // Owner read and write, so a benchmark can write to the copy whatever the cached file's
    // permissions are.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace bench
