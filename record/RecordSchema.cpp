#include "RecordSchema.h"
#include "SqlErrorText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace record {

namespace {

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
    // 3 -> 4: the weak-notes drill keeps its schedule of each level with the last answer it
    // has learnt from, and resumes from there instead of learning every answer again.
    {
        "CREATE TABLE drill_states("
        " level INTEGER PRIMARY KEY,"
        " last_attempt INTEGER NOT NULL,"
        " state BLOB NOT NULL)",
    },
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

MigrationResult Migrate(QSqlDatabase& db, QString* error) {
    const int version = FileVersion(db, error);
    if (version < 0)
        return MigrationResult::Failed;
    if (version > kVersion)
        return MigrationResult::Newer;
    for (int step = version; step < kVersion; ++step) {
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
            return Migrate(db, error);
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
