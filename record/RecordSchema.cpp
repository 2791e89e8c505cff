#include "RecordSchema.h"
#include "IntonationSchema.h"
#include "SqlErrorText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace record {

namespace {

// The UTC day of the start of quiz "q" (floored for days before 1970): the summaries' day.
#define HARMOVO_DAY "(q.started_at / 86400000 - (q.started_at % 86400000 < 0))"

// Where an attempt of the new row's question (the row of a trigger on attempts) sits.
#define HARMOVO_OF_QUESTION                                                                    \
    " FROM questions qu JOIN quizzes q ON q.id = qu.quiz_id WHERE qu.id = NEW.question_id"
// Where the attempt of a new note (a trigger on attempt_notes) sits.
#define HARMOVO_OF_ATTEMPT                                                                     \
    " FROM attempts a JOIN questions qu ON qu.id = a.question_id"                            \
    " JOIN quizzes q ON q.id = qu.quiz_id WHERE a.id = NEW.attempt_id"

#define HARMOVO_FIGURE_SUMS                                                                    \
    " ON CONFLICT DO UPDATE SET asked = asked + excluded.asked,"                             \
    " right_first = right_first + excluded.right_first, timed = timed + excluded.timed,"     \
    " seconds = seconds + excluded.seconds;"
#define HARMOVO_TIMES_SUM " ON CONFLICT DO UPDATE SET times = times + 1;"

// The Statistics window's figures, summed as the answers are written. Each summary is kept
// twice: per UTC day of the quiz's start (for the date ranges) and over all time. Level,
// mode and drill are in every key: any filter is a sum of a few rows.
const QStringList kSummaries = {
    // Per quiz: its questions asked, its answers and the last one's time (the totals and the
    // progress chart without a look at the answers).
    "ALTER TABLE quizzes ADD COLUMN asked_questions INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE quizzes ADD COLUMN answers INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE quizzes ADD COLUMN last_answer_at INTEGER",
    "CREATE INDEX quizzes_answered ON quizzes(started_at) WHERE answers > 0",
    // First tries of each note asked: how many, played right, timed, and their seconds.
    "CREATE TABLE note_days(day INTEGER NOT NULL, level INTEGER NOT NULL,"
    " mode INTEGER NOT NULL, drill INTEGER NOT NULL, note INTEGER NOT NULL,"
    " asked INTEGER NOT NULL, right_first INTEGER NOT NULL, timed INTEGER NOT NULL,"
    " seconds REAL NOT NULL, PRIMARY KEY(day, level, mode, drill, note)) WITHOUT ROWID",
    "CREATE TABLE note_totals(level INTEGER NOT NULL, mode INTEGER NOT NULL,"
    " drill INTEGER NOT NULL, note INTEGER NOT NULL, asked INTEGER NOT NULL,"
    " right_first INTEGER NOT NULL, timed INTEGER NOT NULL, seconds REAL NOT NULL,"
    " PRIMARY KEY(level, mode, drill, note)) WITHOUT ROWID",
    // Notes played in place of the one asked, over every attempt; read one note at a time.
    "CREATE TABLE confusion_days(note INTEGER NOT NULL, day INTEGER NOT NULL,"
    " level INTEGER NOT NULL, mode INTEGER NOT NULL, drill INTEGER NOT NULL,"
    " played INTEGER NOT NULL, times INTEGER NOT NULL,"
    " PRIMARY KEY(note, day, level, mode, drill, played)) WITHOUT ROWID",
    "CREATE TABLE confusion_totals(note INTEGER NOT NULL, level INTEGER NOT NULL,"
    " mode INTEGER NOT NULL, drill INTEGER NOT NULL, played INTEGER NOT NULL,"
    " times INTEGER NOT NULL, PRIMARY KEY(note, level, mode, drill, played)) WITHOUT ROWID",
    // Each scale or raga asked: its first tries as a note's, and every choice made instead.
    "CREATE TABLE scale_days(day INTEGER NOT NULL, level INTEGER NOT NULL,"
    " mode INTEGER NOT NULL, drill INTEGER NOT NULL, name TEXT NOT NULL,"
    " asked INTEGER NOT NULL, right_first INTEGER NOT NULL, timed INTEGER NOT NULL,"
    " seconds REAL NOT NULL, PRIMARY KEY(day, level, mode, drill, name)) WITHOUT ROWID",
    "CREATE TABLE scale_totals(level INTEGER NOT NULL, mode INTEGER NOT NULL,"
    " drill INTEGER NOT NULL, name TEXT NOT NULL, asked INTEGER NOT NULL,"
    " right_first INTEGER NOT NULL, timed INTEGER NOT NULL, seconds REAL NOT NULL,"
    " PRIMARY KEY(level, mode, drill, name)) WITHOUT ROWID",
    "CREATE TABLE choice_days(day INTEGER NOT NULL, level INTEGER NOT NULL,"
    " mode INTEGER NOT NULL, drill INTEGER NOT NULL, name TEXT NOT NULL,"
    " chosen TEXT NOT NULL, times INTEGER NOT NULL,"
    " PRIMARY KEY(day, level, mode, drill, name, chosen)) WITHOUT ROWID",
    "CREATE TABLE choice_totals(level INTEGER NOT NULL, mode INTEGER NOT NULL,"
    " drill INTEGER NOT NULL, name TEXT NOT NULL, chosen TEXT NOT NULL,"
    " times INTEGER NOT NULL, PRIMARY KEY(level, mode, drill, name, chosen)) WITHOUT ROWID",

    // The answers already in the file.
    "UPDATE quizzes SET"
    " asked_questions = (SELECT count(*) FROM questions qu WHERE qu.quiz_id = quizzes.id),"
    " answers = (SELECT count(*) FROM questions qu JOIN attempts a ON a.question_id = qu.id"
    " WHERE qu.quiz_id = quizzes.id),"
    " last_answer_at = (SELECT max(a.answered_at) FROM questions qu JOIN attempts a"
    " ON a.question_id = qu.id WHERE qu.quiz_id = quizzes.id)",
    "INSERT INTO note_days(day, level, mode, drill, note, asked, right_first, timed, seconds)"
    " SELECT " HARMOVO_DAY ", q.level, q.mode, q.drill, n.asked, count(*),"
    " sum(coalesce(n.played = n.asked, 0)), count(a.seconds), total(a.seconds)"
    " FROM attempt_notes n JOIN attempts a ON a.id = n.attempt_id"
    " JOIN questions qu ON qu.id = a.question_id JOIN quizzes q ON q.id = qu.quiz_id"
    " WHERE a.attempt = 1 GROUP BY 1, 2, 3, 4, 5",
    "INSERT INTO confusion_days(note, day, level, mode, drill, played, times)"
    " SELECT n.asked, " HARMOVO_DAY ", q.level, q.mode, q.drill, n.played, count(*)"
    " FROM attempt_notes n JOIN attempts a ON a.id = n.attempt_id"
    " JOIN questions qu ON qu.id = a.question_id JOIN quizzes q ON q.id = qu.quiz_id"
    " WHERE n.played IS NOT NULL AND n.played != n.asked GROUP BY 1, 2, 3, 4, 5, 6",
    "INSERT INTO scale_days(day, level, mode, drill, name, asked, right_first, timed, seconds)"
    " SELECT " HARMOVO_DAY ", q.level, q.mode, q.drill, qu.name, sum(a.attempt = 1),"
    " sum(a.attempt = 1 AND a.right != 0), sum(a.attempt = 1 AND a.seconds IS NOT NULL),"
    " total(CASE WHEN a.attempt = 1 THEN a.seconds END)"
    " FROM questions qu JOIN quizzes q ON q.id = qu.quiz_id"
    " JOIN attempts a ON a.question_id = qu.id"
    " WHERE qu.name IS NOT NULL GROUP BY 1, 2, 3, 4, 5",
    "INSERT INTO choice_days(day, level, mode, drill, name, chosen, times)"
    " SELECT " HARMOVO_DAY ", q.level, q.mode, q.drill, qu.name, a.answer_name, count(*)"
    " FROM questions qu JOIN quizzes q ON q.id = qu.quiz_id"
    " JOIN attempts a ON a.question_id = qu.id WHERE qu.name IS NOT NULL"
    " AND a.answer_name != '' AND a.answer_name != qu.name GROUP BY 1, 2, 3, 4, 5, 6",
    "INSERT INTO note_totals SELECT level, mode, drill, note, sum(asked), sum(right_first),"
    " sum(timed), total(seconds) FROM note_days GROUP BY 1, 2, 3, 4",
    "INSERT INTO confusion_totals SELECT note, level, mode, drill, played, sum(times)"
    " FROM confusion_days GROUP BY 1, 2, 3, 4, 5",
    "INSERT INTO scale_totals SELECT level, mode, drill, name, sum(asked), sum(right_first),"
    " sum(timed), total(seconds) FROM scale_days GROUP BY 1, 2, 3, 4",
    "INSERT INTO choice_totals SELECT level, mode, drill, name, chosen, sum(times)"
    " FROM choice_days GROUP BY 1, 2, 3, 4, 5",

    // Every later answer, in its own transaction.
    "CREATE TRIGGER questions_counted AFTER INSERT ON questions BEGIN"
    " UPDATE quizzes SET asked_questions = asked_questions + 1 WHERE id = NEW.quiz_id; END",
    "CREATE TRIGGER attempts_counted AFTER INSERT ON attempts BEGIN"
    " UPDATE quizzes SET answers = answers + 1,"
    " last_answer_at = max(coalesce(last_answer_at, NEW.answered_at), NEW.answered_at)"
    " WHERE id = (SELECT quiz_id FROM questions WHERE id = NEW.question_id);"
    " INSERT INTO scale_days(day, level, mode, drill, name, asked, right_first, timed, seconds)"
    " SELECT " HARMOVO_DAY ", q.level, q.mode, q.drill, qu.name, NEW.attempt = 1,"
    " NEW.attempt = 1 AND NEW.right != 0, NEW.attempt = 1 AND NEW.seconds IS NOT NULL,"
    " CASE WHEN NEW.attempt = 1 THEN coalesce(NEW.seconds, 0) ELSE 0 END" HARMOVO_OF_QUESTION
    " AND qu.name IS NOT NULL" HARMOVO_FIGURE_SUMS
    " INSERT INTO scale_totals(level, mode, drill, name, asked, right_first, timed, seconds)"
    " SELECT q.level, q.mode, q.drill, qu.name, NEW.attempt = 1,"
    " NEW.attempt = 1 AND NEW.right != 0, NEW.attempt = 1 AND NEW.seconds IS NOT NULL,"
    " CASE WHEN NEW.attempt = 1 THEN coalesce(NEW.seconds, 0) ELSE 0 END" HARMOVO_OF_QUESTION
    " AND qu.name IS NOT NULL" HARMOVO_FIGURE_SUMS
    " INSERT INTO choice_days(day, level, mode, drill, name, chosen, times)"
    " SELECT " HARMOVO_DAY ", q.level, q.mode, q.drill, qu.name, NEW.answer_name, 1"
    HARMOVO_OF_QUESTION " AND qu.name IS NOT NULL AND NEW.answer_name != ''"
    " AND NEW.answer_name != qu.name" HARMOVO_TIMES_SUM
    " INSERT INTO choice_totals(level, mode, drill, name, chosen, times)"
    " SELECT q.level, q.mode, q.drill, qu.name, NEW.answer_name, 1" HARMOVO_OF_QUESTION
    " AND qu.name IS NOT NULL AND NEW.answer_name != '' AND NEW.answer_name != qu.name"
    HARMOVO_TIMES_SUM " END",
    "CREATE TRIGGER attempt_notes_counted AFTER INSERT ON attempt_notes BEGIN"
    " INSERT INTO note_days(day, level, mode, drill, note, asked, right_first, timed, seconds)"
    " SELECT " HARMOVO_DAY ", q.level, q.mode, q.drill, NEW.asked, 1,"
    " coalesce(NEW.played = NEW.asked, 0), a.seconds IS NOT NULL, coalesce(a.seconds, 0)"
    HARMOVO_OF_ATTEMPT " AND a.attempt = 1" HARMOVO_FIGURE_SUMS
    " INSERT INTO note_totals(level, mode, drill, note, asked, right_first, timed, seconds)"
    " SELECT q.level, q.mode, q.drill, NEW.asked, 1,"
    " coalesce(NEW.played = NEW.asked, 0), a.seconds IS NOT NULL, coalesce(a.seconds, 0)"
    HARMOVO_OF_ATTEMPT " AND a.attempt = 1" HARMOVO_FIGURE_SUMS
    " INSERT INTO confusion_days(note, day, level, mode, drill, played, times)"
    " SELECT NEW.asked, " HARMOVO_DAY ", q.level, q.mode, q.drill, NEW.played, 1"
    HARMOVO_OF_ATTEMPT " AND NEW.played IS NOT NULL AND NEW.played != NEW.asked"
    HARMOVO_TIMES_SUM
    " INSERT INTO confusion_totals(note, level, mode, drill, played, times)"
    " SELECT NEW.asked, q.level, q.mode, q.drill, NEW.played, 1"
    HARMOVO_OF_ATTEMPT " AND NEW.played IS NOT NULL AND NEW.played != NEW.asked"
    HARMOVO_TIMES_SUM " END",
};

// Step i brings a file from version i to version i + 1. A new version appends a step and
// never edits an earlier one: files in the wild are at every earlier version.
const QStringList kSteps[] = {
    // 0 -> 1: the first tables.
    {
        "CREATE TABLE quizzes("
        " id INTEGER PRIMARY KEY,"
        " started_at INTEGER NOT NULL,"
        " utc_offset INTEGER NOT NULL,"
        " ended_at INTEGER,"
        " level INTEGER NOT NULL,"
        " mode INTEGER NOT NULL,"
        " instrument INTEGER NOT NULL,"
        " output_device TEXT NOT NULL,"
        " questions INTEGER NOT NULL,"
        " score_line TEXT,"
        " score INTEGER NOT NULL DEFAULT 0,"
        " accuracy REAL,"
        " efficiency REAL)",
        "CREATE TABLE questions("
        " id INTEGER PRIMARY KEY,"
        " quiz_id INTEGER NOT NULL REFERENCES quizzes(id),"
        " number INTEGER NOT NULL,"
        " notes TEXT NOT NULL)",
        "CREATE TABLE attempts("
        " id INTEGER PRIMARY KEY,"
        " question_id INTEGER NOT NULL REFERENCES questions(id),"
        " attempt INTEGER NOT NULL,"
        " answered_at INTEGER NOT NULL,"
        " answer TEXT NOT NULL,"
        " right INTEGER NOT NULL,"
        " replays INTEGER NOT NULL,"
        " retries INTEGER NOT NULL,"
        " seconds REAL)",
        "CREATE TABLE attempt_notes("
        " attempt_id INTEGER NOT NULL REFERENCES attempts(id),"
        " position INTEGER NOT NULL,"
        " asked INTEGER NOT NULL,"
        " played INTEGER,"
        " PRIMARY KEY(attempt_id, position)) WITHOUT ROWID",
        "CREATE INDEX quizzes_by_start ON quizzes(started_at)",
        "CREATE INDEX questions_by_quiz ON questions(quiz_id, number)",
        "CREATE INDEX attempts_by_question ON attempts(question_id, attempt)",
        "CREATE INDEX attempt_notes_by_asked ON attempt_notes(asked, played)",
    },
    // 1 -> 2: the quizzes of the weak-notes drill are told from the fixed questionnaires.
    {
        "ALTER TABLE quizzes ADD COLUMN drill INTEGER NOT NULL DEFAULT 0",
    },
    // 2 -> 3: the Scale / Raga level is answered by name. A question keeps the scale or raga
    // it sounded and an attempt the one chosen; both stay NULL for questions of notes.
    {
        "ALTER TABLE questions ADD COLUMN name TEXT",
        "ALTER TABLE attempts ADD COLUMN answer_name TEXT",
        // Holds only the named questions, in the order they were asked: the scales' figures
        // read it alone, without a look at a question row or at the questions of notes.
        "CREATE INDEX questions_named ON questions(quiz_id, name) WHERE name IS NOT NULL",
    },
    // 3 -> 4: the Statistics window's figures kept as the answers are written, so a record
    // of years is read in a few hundred rows.
    kSummaries,
    // 4 -> 5: the weak-notes drill keeps its schedule of each level with the last answer it
    // has learnt from, and resumes from there instead of learning every answer again.
    {
        "CREATE TABLE drill_states("
        " level INTEGER PRIMARY KEY,"
        " last_attempt INTEGER NOT NULL,"
        " state BLOB NOT NULL)",
    },
    // 5 -> 6: what the quiz was practised with: the cadence before every n-th question (0:
    // none) and the pitch classes its questions were drawn from (NULL: all twelve).
    {
        "ALTER TABLE quizzes ADD COLUMN context INTEGER NOT NULL DEFAULT 0",
        "ALTER TABLE quizzes ADD COLUMN practice_notes TEXT",
    },
    // 6 -> 7: sung answers: each sung note with its pitch and offset, the checks of Sa, and
    // the Intonation figures summed as they are written.
    IntonationStep(),
};
static_assert(std::size(kSteps) == kVersion, "one migration step per version");

// Each schema object but SQLite's own as "type|name|table|statement", sorted; false when the
// file cannot be read.
bool SchemaOf(QSqlDatabase& db, QStringList* objects, QString* error) {
    QSqlQuery query(db);
    if (!query.exec("SELECT type, name, tbl_name, sql FROM sqlite_master"
                    " WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")) {
        *error = SqlErrorText(query.lastError());
        return false;
    }
    // The statements as SQLite keeps them, their spacing aside (a table altered gets its new
    // column spliced into the text).
    static const QRegularExpression spacing(R"(\s*([(),])\s*)");
    while (query.next()) {
        const QString statement = query.value(3).toString().simplified().replace(spacing, "\\1");
        *objects << QStringList{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), statement}
                        .join('|');
    }
    objects->sort();
    return true;
}

// The objects an unmarked record of this version holds when Harmovo alone wrote it: the
// steps run on an empty database in memory, as SQLite itself words the altered tables.
QStringList SchemaAt(int version) {
    static QStringList known[kVersion + 1];
    static bool built[kVersion + 1] = {};
    if (built[version])
        return known[version];
    const QString name = "harmovo-schema-reference";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(":memory:");
        QString error;
        bool ok = db.open();
        for (int step = 0; ok && step < version; ++step) {
            for (const QString& statement : kSteps[step]) {
                QSqlQuery query(db);
                ok = ok && query.exec(statement);
            }
        }
        if (ok && SchemaOf(db, &known[version], &error))
            built[version] = true;
    }
    QSqlDatabase::removeDatabase(name);
    return known[version];
}

std::optional<int> ReadPragma(QSqlDatabase& db, const char* pragma, QString* error) {
    QSqlQuery query(db);
    if (!query.exec(QString("PRAGMA ") + pragma) || !query.next()) {
        if (error != nullptr)
            *error = SqlErrorText(query.lastError());
        return std::nullopt;
    }
    return query.value(0).toInt();
}

bool Run(QSqlDatabase& db, const QString& statement, QString* error) {
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    if (error != nullptr)
        *error = SqlErrorText(query.lastError());
    return false;
}

} // namespace

int FileVersion(QSqlDatabase& db, QString* error) {
    return ReadPragma(db, "user_version", error).value_or(-1);
}

FileKind Inspect(QSqlDatabase& db, QString* error) {
    QString failure;
    QStringList objects;
    // The schema first: the first read of a file that is not a database fails here.
    if (!SchemaOf(db, &objects, &failure)) {
        *error = failure;
        return FileKind::Unreadable;
    }
    const std::optional<int> id = ReadPragma(db, "application_id", &failure);
    const int version = id ? FileVersion(db, &failure) : -1;
    if (version < 0) {
        *error = failure;
        return FileKind::Unreadable;
    }
    if (*id == kApplicationId)
        return version > kVersion ? FileKind::Newer : FileKind::Ours;
    if (*id != 0)
        return FileKind::Foreign;
    if (objects.isEmpty())
        return version == 0 ? FileKind::New : FileKind::Foreign;
    // A record of before the mark: ours only if its tables are exactly those of its version.
    if (version >= 1 && version <= kVersion && objects == SchemaAt(version))
        return FileKind::Ours;
    return FileKind::Foreign;
}

MigrationResult Migrate(QSqlDatabase& db, QString* error, int target) {
    const int version = FileVersion(db, error);
    if (version < 0)
        return MigrationResult::Failed;
    if (version > kVersion)
        return MigrationResult::Newer;
    for (int step = version; step < std::min(target, kVersion); ++step) {
        // IMMEDIATE takes the write lock before reading, so two programs opening the same new
        // file do not both create the tables.
        if (!Run(db, "BEGIN IMMEDIATE", error))
            return MigrationResult::Failed;
        const int now = FileVersion(db, error);
        bool ok = now >= 0;
        if (ok && now == step) {
            for (const QString& statement : kSteps[step]) {
                if (!(ok = Run(db, statement, error)))
                    break;
            }
            ok = ok && Run(db, QString("PRAGMA user_version = %1").arg(step + 1), error);
        }
        if (!ok) {
            Run(db, "ROLLBACK", nullptr);
            return MigrationResult::Failed;
        }
        if (!Run(db, "COMMIT", error))
            return MigrationResult::Failed;
        if (now > step) // another program migrated meanwhile
            return Migrate(db, error, target);
    }
    const std::optional<int> id = ReadPragma(db, "application_id", error);
    if (!id)
        return MigrationResult::Failed;
    if (*id != kApplicationId &&
        !Run(db, QString("PRAGMA application_id = %1").arg(kApplicationId), error))
        return MigrationResult::Failed;
    return MigrationResult::Current;
}

} // namespace record
