/*
 * Builds a cached SQLite learning record of a given number of answers for the benchmarks, and
 * hands out private copies of it. YearsRecord first lets the program's own migration make the
 * tables in a .part file through a Qt connection. It then reopens that file with the SQLite C API,
 * where Generate fills quizzes, questions, attempts and attempt notes through prepared statements
 * in one transaction. Only after the write-ahead log is folded back is the file renamed to its
 * final path, so an interrupted run leaves just a .part file, which the next call removes. Any
 * failure prints a message and ends the process.
 */
#include "YearsRecord.h"

#include "record/RecordSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr double kAnswersPerQuiz = 47.875; // 1,000,000 answers in 20,888 quizzes
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kEnd = 1'710'936'000'000; // 2024-03-20 12:00 UTC
// Quiz start times are spread evenly over the four years of 365 days that end at kEnd.
constexpr std::int64_t kSpan = 4 * 365 * kDayMs;

// Every error ends the process, so callers never check results; when db is null no SQLite message
// is printed.
[[noreturn]] void Fail(const char* what, sqlite3* db) {
    std::fprintf(stderr, "generating the record failed: %s: %s\n", what,
                 db != nullptr ? sqlite3_errmsg(db) : "");
    std::exit(1);
}

void Exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(sql, db);
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        Fail(sql, db);
    return statement;
}

// The statement is reset after each step so that the next row can rebind it; any result but
// SQLITE_DONE, such as a constraint failure, ends the process.
void Step(sqlite3* db, sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE)
        Fail("insert", db);
    sqlite3_reset(statement);
}

// Joins the notes with single spaces, e.g. {60, 64, 67} gives "60 64 67".
std::string Text(const std::vector<int>& notes) {
    std::string text;
    for (int note : notes)
        text += (text.empty() ? "" : " ") + std::to_string(note);
    return text;
}

// A learner who mostly hears right, except three notes heard a semitone off half the time;
// a wrong first try is retried until right, at most three tries.
void Generate(sqlite3* db, int answers) {
    // Rounded to the nearest whole count: 1,000,000 answers give 20,888 quizzes (20,887.73 + 0.5),
    // and 100,000 give 2,089.
    const int quizzes = static_cast<int>(answers / kAnswersPerQuiz + 0.5);
    // A fixed seed makes the same record on every run, so a cached file of a given size always has
    // the same content.
    std::mt19937 random(20240320);
    const auto chance = [&](double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
    };
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto weak = [](int note) { return note == 65 || note == 66 || note == 70; };
    sqlite3_stmt* quiz =
        Prepare(db, "INSERT INTO quizzes(started_at, utc_offset, ended_at, level, mode, instrument,"
                    " output_device, questions, score_line, score, accuracy, efficiency, drill)"
                    " VALUES(?, 3600, ?, ?, ?, 0, 'Built-in Synthesizer', ?, '', 0, 0.9, 0.8, ?)");
    sqlite3_stmt* question =
        Prepare(db, "INSERT INTO questions(quiz_id, number, notes, name) VALUES(?, ?, ?, ?)");
    sqlite3_stmt* attempt = Prepare(
        db, "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
            " retries, seconds, answer_name) VALUES(?, ?, ?, ?, ?, 0, ?, ?, ?)");
    sqlite3_stmt* attemptNote = Prepare(
        db, "INSERT INTO attempt_notes(attempt_id, position, asked, played) VALUES(?, ?, ?, ?)");
    Exec(db, "BEGIN");
    long long written = 0;
    for (int q = 0; q < quizzes; ++q) {
        const std::int64_t started = kEnd - kSpan + kSpan * q / quizzes;
        const bool named = q % 10 == 9;
        const int mode = (q / 10) % 2;
        // Quizzes with q % 10 == 9 are named, at level 4 or 5 by the mode, which flips every ten
        // quizzes; the rest take levels 0, 0, 1, 1, 2, 2, 3, 3, 0 for q % 10 from 0 to 8.
        const int level = named ? 4 + mode : (q % 10) / 2 % 4;
        // A cumulative target, so the rounding of the quiz count neither loses nor adds answers
        // and the last quiz ends at exactly `answers`; with 1,000,000 over 20,888 quizzes, quiz 0
        // stops at 47 written and quiz 1 at 95.
        const long long budget = static_cast<long long>(answers) * (q + 1) / quizzes;
        int questions = 0;
        sqlite3_bind_int64(quiz, 1, started);
        sqlite3_bind_int64(quiz, 2, started + 15 * 60 * 1000);
        sqlite3_bind_int(quiz, 3, level);
        sqlite3_bind_int(quiz, 4, mode);
        sqlite3_bind_int(quiz, 5, 36);
        sqlite3_bind_int(quiz, 6, q % 13 == 0 ? 1 : 0);
        Step(db, quiz);
        const std::int64_t quizId = sqlite3_last_insert_rowid(db);
        // Questions are added until the running total reaches the target, and the inner loop
        // checks it too, so the last question of a quiz can lose its later tries.
        while (written < budget) {
            std::vector<int> asked;
            // Named quizzes ask 8 notes, levels 0 and 1 ask one note, and levels 2 and 3 ask 2 to
            // 4; levels 1 and 3 draw from 36 to 100, the others from 60 to 71.
            const int count = named ? 8 : level < 2 ? 1 : between(2, 4);
            for (int i = 0; i < count; ++i)
                asked.push_back(level == 1 || level == 3 ? between(36, 100) : between(60, 71));
            sqlite3_bind_int64(question, 1, quizId);
            sqlite3_bind_int(question, 2, ++questions);
            const std::string askedText = Text(asked);
            sqlite3_bind_text(question, 3, askedText.c_str(), -1, SQLITE_TRANSIENT);
            if (named)
                sqlite3_bind_text(question, 4, "Mohanam", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(question, 4);
            Step(db, question);
            const std::int64_t questionId = sqlite3_last_insert_rowid(db);
            for (int tryNumber = 1; tryNumber <= 3 && written < budget; ++tryNumber) {
                // Only the last note decides: a weak one is wrong half the time, any other a tenth
                // of the time. The third try is always right, so a question never has more than
                // three attempts, and a wrong try moves that note a semitone up or down.
                const bool wrong = tryNumber < 3 && chance(weak(asked.back()) ? 0.5 : 0.1);
                std::vector<int> played = asked;
                if (wrong)
                    played.back() += chance(0.5) ? 1 : -1;
                sqlite3_bind_int64(attempt, 1, questionId);
                sqlite3_bind_int(attempt, 2, tryNumber);
                // Three time slots per question, 8 s apart, e.g. question 2's first try lands at
                // started + 56,000 ms.
                sqlite3_bind_int64(attempt, 3, started + (questions * 3 + tryNumber) * 8000);
                const std::string playedText = Text(played);
                sqlite3_bind_text(attempt, 4, playedText.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(attempt, 5, wrong ? 0 : 1);
                sqlite3_bind_int(attempt, 6, tryNumber - 1);
                // Answer times run from 0.8 s to 4.8 s in steps of 0.1 s.
                sqlite3_bind_double(attempt, 7, 0.8 + between(0, 40) / 10.0);
                if (named)
                    sqlite3_bind_text(attempt, 8, wrong ? "Hindolam" : "Mohanam", -1,
                                      SQLITE_STATIC);
                else
                    sqlite3_bind_null(attempt, 8);
                Step(db, attempt);
                const std::int64_t attemptId = sqlite3_last_insert_rowid(db);
                ++written;
                // Named quizzes get no per-note rows; the others get one row per asked note, with
                // what was played at that position.
                for (int i = 0; i < (named ? 0 : count); ++i) {
                    sqlite3_bind_int64(attemptNote, 1, attemptId);
                    sqlite3_bind_int(attemptNote, 2, i);
                    sqlite3_bind_int(attemptNote, 3, asked[std::size_t(i)]);
                    sqlite3_bind_int(attemptNote, 4, played[std::size_t(i)]);
                    Step(db, attemptNote);
                }
                if (!wrong)
                    break;
            }
        }
    }
    // One transaction for the whole record keeps each of the many inserts from committing on its
    // own.
    Exec(db, "COMMIT");
    for (sqlite3_stmt* statement : {quiz, question, attempt, attemptNote})
        sqlite3_finalize(statement);
}

} // namespace

QString YearsRecord(int answers) {
    // The name carries the size and the schema version, so a new schema builds a new record rather
    // than reusing an old one.
    const QString path = QDir::temp().filePath(
        QString("harmovo-bench-record-%1-v%2-g1.sqlite").arg(answers).arg(record::kVersion));
    if (QFileInfo::exists(path))
        return path;
    const QString part = path + ".part";
    // Leftovers of an interrupted run, WAL and shared-memory files included, are removed so that
    // the build starts from an empty file.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(part + suffix);
    std::fprintf(stderr, "generating a record of %d answers in %s ...\n", answers,
                 qPrintable(path));
    {
        // The tables as the program makes them.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-years-record");
        db.setDatabaseName(part);
        QString error;
        if (!db.open() || record::Migrate(db, &error) != record::MigrationResult::Current) {
            std::fprintf(stderr, "cannot create the record: %s\n", qPrintable(error));
            std::exit(1);
        }
        db.close();
    }
    // Called after the QSqlDatabase has gone out of scope, as Qt requires before removing a
    // connection.
    QSqlDatabase::removeDatabase("bench-years-record");
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(part).constData(), &db) != SQLITE_OK)
        Fail("open", db);
    // WAL mode with synchronous off speeds up the bulk insert.
    Exec(db, "PRAGMA journal_mode = WAL");
    Exec(db, "PRAGMA synchronous = OFF");
    Generate(db, answers);
    // The truncating checkpoint and the return to DELETE mode fold the log into the main file, so
    // the one file that is renamed holds every row.
    Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    Exec(db, "PRAGMA journal_mode = DELETE");
    sqlite3_close(db);
    if (!QFile::rename(part, path)) {
        std::fprintf(stderr, "cannot rename %s\n", qPrintable(part));
        std::exit(1);
    }
    return path;
}

// Any earlier copy and its WAL and shared-memory files are removed first, since QFile::copy does
// not overwrite an existing file.
QString CopyOf(const QString& record, const QString& dir) {
    const QString copy = QDir(dir).filePath("learning-record.sqlite");
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + suffix);
    if (!QFile::copy(record, copy)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(record));
        std::exit(1);
    }
    // The copy's permissions are set to owner read and write, whatever the cached file had, so the
    // benchmark can write to it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

} // namespace bench
