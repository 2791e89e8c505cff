/*
 * Makes, or finds already made, a SQLite learning record of about a million answers, and reports
 * its path, its answer count and how long its one-time upgrade took. A fresh file is migrated to
 * version 3 and filled by Generate with set-based SQL, whose rows all derive from quiz and
 * question numbers. It is then migrated to the current version under a timer and renamed into
 * place. The time goes into a side file for later runs that reuse the record.
 */
#include "MillionRecord.h"

#include "record/RecordSchema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Changes whenever the generated answers change.
constexpr int kGeneration = 1;

// On failure, writes the driver's message and the first 120 characters of the statement to error,
// which must not be null.
bool Exec(QSqlDatabase& db, const QString& sql, QString* error) {
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    *error = query.lastError().text() + " in: " + sql.left(120);
    return false;
}

// Four years back from kMillionNow, a quiz every 100.7 minutes; all six levels, both namings,
// one quiz of notes in seven a drill. Notes are derived from the quiz and question numbers.
bool Generate(QSqlDatabase& db, QString* error) {
    // Quiz i starts (20889 - i) steps of 6,043,000 ms before kMillionNow, so i = 20888 starts one
    // step before it and i = 1 starts 20,888 steps before it; ended_at adds 1,200,000 ms to the
    // same expression.
    const QString start = QString("(%1 - (20889 - i) * 6043000)").arg(kMillionNow);
    // Order matters, because each insert joins on rows made before it. Three-note questions use
    // offsets 0, 5 and 10 inside the modulo 37, and attempt_notes repeats that formula with pos *
    // 5, so its asked notes match the question's. A wrong first try adds 1 to the last played
    // note: position 2 at three-note levels, position 0 otherwise. Second tries are made only for
    // question ids divisible by 5.
    const QStringList statements = {
        "PRAGMA synchronous = OFF",
        "BEGIN",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20888)"
        " INSERT INTO quizzes(id, started_at, utc_offset, ended_at, level, mode, instrument,"
        " output_device, questions, score_line, score, accuracy, efficiency, drill)"
        " SELECT i, " + start + ", 3600, " + start + " + 1200000, i % 6,"
        " CASE i % 6 WHEN 4 THEN 0 WHEN 5 THEN 1 ELSE (i / 6) % 2 END, 0,"
        " 'Built-in Synthesizer', 40, 'Score: 32/40  Accuracy: 80.00  Efficiency: 75.00', 32,"
        " (i % 10) / 10.0, (i % 7) / 7.0, i % 6 < 4 AND i % 7 = 0 FROM n",
        "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < 40)"
        " INSERT INTO questions(quiz_id, number, notes, name) SELECT z.id, k.j,"
        " CASE WHEN z.level >= 4 THEN '60 62 64 65 67 69 71 72'"
        " WHEN z.level >= 2 THEN (48 + (z.id * 7 + k.j * 13) % 37) || ' ' ||"
        " (48 + (z.id * 7 + k.j * 13 + 5) % 37) || ' ' || (48 + (z.id * 7 + k.j * 13 + 10) % 37)"
        " ELSE CAST(48 + (z.id * 7 + k.j * 13) % 37 AS TEXT) END,"
        " CASE WHEN z.level < 4 THEN NULL WHEN z.mode = 0 THEN"
        " CASE k.j % 6 WHEN 0 THEN 'Kanakangi' WHEN 1 THEN 'Shankarabharanam' WHEN 2 THEN"
        " 'Kalyani' WHEN 3 THEN 'Mohanam' WHEN 4 THEN 'Hindolam' ELSE 'Abhogi' END"
        " ELSE CASE k.j % 6 WHEN 0 THEN 'Major' WHEN 1 THEN 'Natural Minor' WHEN 2 THEN"
        " 'Dorian' WHEN 3 THEN 'Lydian' WHEN 4 THEN 'Blues' ELSE 'Whole Tone' END END"
        " FROM quizzes z, k ORDER BY z.id, k.j",
        // First tries: one in five wrong (and tried again below).
        "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
        " retries, seconds, answer_name) SELECT q.id, 1, z.started_at + q.number * 25000,"
        " q.notes, q.id % 5 != 0, 0, 0, 1.0 + (q.id % 5) * 0.5,"
        " CASE WHEN q.name IS NULL THEN NULL WHEN q.id % 5 != 0 THEN q.name"
        " WHEN z.mode = 0 THEN 'Mohanam' ELSE 'Dorian' END"
        " FROM questions q JOIN quizzes z ON z.id = q.quiz_id ORDER BY q.id",
        "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
        " retries, seconds, answer_name) SELECT q.id, 2, z.started_at + q.number * 25000 + 9000,"
        " q.notes, 1, 1, 1, 3.0, q.name FROM questions q JOIN quizzes z ON z.id = q.quiz_id"
        " WHERE q.id % 5 = 0 ORDER BY q.id",
        // The notes of each answer: the last one a semitone off on a wrong first try.
        "INSERT INTO attempt_notes(attempt_id, position, asked, played)"
        " SELECT a.id, p.pos, 48 + (z.id * 7 + q.number * 13 + p.pos * 5) % 37,"
        " 48 + (z.id * 7 + q.number * 13 + p.pos * 5) % 37"
        " + (a.right = 0 AND p.pos = CASE WHEN z.level >= 2 THEN 2 ELSE 0 END)"
        " FROM attempts a JOIN questions q ON q.id = a.question_id"
        " JOIN quizzes z ON z.id = q.quiz_id,"
        " (SELECT 0 AS pos UNION ALL SELECT 1 UNION ALL SELECT 2) p"
        " WHERE z.level < 4 AND (p.pos = 0 OR z.level >= 2) ORDER BY a.id, p.pos",
        "COMMIT",
        "PRAGMA synchronous = NORMAL",
    };
    for (const QString& statement : statements) {
        if (!Exec(db, statement, error))
            return false;
    }
    return true;
}

// Returns the number of attempt rows, or 0 when the query fails.
long long Count(QSqlDatabase& db) {
    QSqlQuery query(db);
    return query.exec("SELECT count(*) FROM attempts") && query.next()
               ? query.value(0).toLongLong()
               : 0;
}

} // namespace

SMillionRecord MillionRecord(QString* error) {
    // Naming the file by record::kVersion and kGeneration means a schema or generator change
    // produces a new file instead of reusing an outdated one.
    const QString stem = QDir::tempPath() + QString("/harmovo-bench-million-v%1-g%2")
                                                .arg(record::kVersion)
                                                .arg(kGeneration);
    SMillionRecord made{stem + ".sqlite", -1.0, false, 0};
    const QString timing = stem + ".upgrade-ms";
    if (!QFileInfo::exists(made.path)) {
        // The record is built under another name and renamed only on success, so an interrupted
        // run never leaves a partial file at the cached path. Any leftover from such a run, with
        // its -wal and -shm files, is removed first.
        const QString building = stem + ".building.sqlite";
        QFile::remove(building);
        QFile::remove(building + "-wal");
        QFile::remove(building + "-shm");
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-million-maker");
            db.setDatabaseName(building);
            ok = db.open() && Exec(db, "PRAGMA journal_mode = WAL", error);
            // Version 3 comes first, so the generated rows sit in the older layout whose upgrade
            // is measured below.
            ok = ok && record::Migrate(db, error, 3) == record::MigrationResult::Current;
            ok = ok && Generate(db, error);
            // The upgrade a learner's record of these years gets at the first start.
            QElapsedTimer timer;
            // Only the migration to the current version lies inside the timer; generation does
            // not.
            timer.start();
            ok = ok && record::Migrate(db, error) == record::MigrationResult::Current;
            made.upgradeMs = double(timer.nsecsElapsed()) / 1e6;
            // Moves the write-ahead log into the main file and truncates it, so the rename below
            // carries all the data.
            ok = ok && Exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", error);
            made.attempts = ok ? Count(db) : 0;
            db.close();
        }
        // Removed only after db has gone out of scope, since removeDatabase warns when a
        // QSqlDatabase handle to the connection still exists.
        QSqlDatabase::removeDatabase("bench-million-maker");
        if (!ok || !QFile::rename(building, made.path)) {
            made.path.clear();
            return made;
        }
        QFile::remove(building + "-wal");
        QFile::remove(building + "-shm");
        // Stored because a run that reuses the file cannot measure the upgrade again.
        QFile file(timing);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray::number(made.upgradeMs));
        made.madeNow = true;
        return made;
    }
    QFile file(timing);
    if (file.open(QIODevice::ReadOnly))
        made.upgradeMs = file.readAll().toDouble();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-million-count");
        db.setDatabaseName(made.path);
        // Opened read-only so counting never changes the cached record; attempts stays 0 if the
        // file cannot be opened.
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open())
            made.attempts = Count(db);
    }
    QSqlDatabase::removeDatabase("bench-million-count");
    return made;
}
