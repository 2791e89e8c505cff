/*
 * Lists the statements of the step from version 6 to 7: the sung-note and Sa-check tables, an
 * index on the check time, the daily and total summary tables, and the trigger that fills both
 * summaries from each inserted sung note. The two macros splice a shared FROM clause and a shared
 * upsert into the trigger's two INSERTs, so the day and total rows are keyed and summed alike.
 */
#include "IntonationSchema.h"

namespace record {

namespace {

// The summary row of a new sung note: its quiz's UTC day and keys, found from its attempt.
#define HARMOVO_SUNG_FROM                                                                      \
    " FROM attempts a JOIN questions qu ON qu.id = a.question_id"                            \
    " JOIN quizzes q ON q.id = qu.quiz_id WHERE a.id = NEW.attempt_id"
// Each INSERT brings one row with sung 1; when its key is already there, the stored sums grow by
// the new row's values (excluded) instead. Two notes sung at +10 and -20 cents leave sung 2, cents
// -10 and cents_squared 500, from which the mean and the spread follow without reading sung_notes.
#define HARMOVO_SUNG_SUMS                                                                      \
    " ON CONFLICT DO UPDATE SET sung = sung + 1, cents = cents + excluded.cents,"            \
    " cents_squared = cents_squared + excluded.cents_squared;"

} // namespace

const QStringList& IntonationStep() {
    // Built on the first call and returned by reference. The day is floored, not truncated: SQLite
    // divides integers toward zero, so a started_at of -1 gives -1 / 86400000 = 0, and the
    // remainder -1 < 0 subtracts 1, giving day -1, the UTC day before the epoch. When the attempt
    // finds no quiz, the SELECT yields no row and neither summary changes.
    static const QStringList step = {
        "CREATE TABLE sung_notes(attempt_id INTEGER NOT NULL REFERENCES attempts(id),"
        " position INTEGER NOT NULL, target INTEGER NOT NULL, median_hz REAL NOT NULL,"
        " cents REAL NOT NULL, duration_ms INTEGER NOT NULL,"
        " PRIMARY KEY(attempt_id, position)) WITHOUT ROWID",
        "CREATE TABLE sa_checks(id INTEGER PRIMARY KEY, checked_at INTEGER NOT NULL,"
        " utc_offset INTEGER NOT NULL, sa INTEGER NOT NULL, mean_cents REAL NOT NULL,"
        " spread_cents REAL NOT NULL, drift_cents REAL NOT NULL, duration_ms INTEGER NOT NULL)",
        "CREATE INDEX sa_checks_by_time ON sa_checks(checked_at)",
        "CREATE TABLE sung_days(day INTEGER NOT NULL, level INTEGER NOT NULL,"
        " mode INTEGER NOT NULL, drill INTEGER NOT NULL, note INTEGER NOT NULL,"
        " sung INTEGER NOT NULL, cents REAL NOT NULL, cents_squared REAL NOT NULL,"
        " PRIMARY KEY(day, level, mode, drill, note)) WITHOUT ROWID",
        "CREATE TABLE sung_totals(level INTEGER NOT NULL, mode INTEGER NOT NULL,"
        " drill INTEGER NOT NULL, note INTEGER NOT NULL, sung INTEGER NOT NULL,"
        " cents REAL NOT NULL, cents_squared REAL NOT NULL,"
        " PRIMARY KEY(level, mode, drill, note)) WITHOUT ROWID",
        "CREATE TRIGGER sung_notes_counted AFTER INSERT ON sung_notes BEGIN"
        " INSERT INTO sung_days(day, level, mode, drill, note, sung, cents, cents_squared)"
        " SELECT q.started_at / 86400000 - (q.started_at % 86400000 < 0), q.level, q.mode,"
        " q.drill, NEW.target, 1, NEW.cents, NEW.cents * NEW.cents" HARMOVO_SUNG_FROM
        HARMOVO_SUNG_SUMS
        " INSERT INTO sung_totals(level, mode, drill, note, sung, cents, cents_squared)"
        " SELECT q.level, q.mode, q.drill, NEW.target, 1, NEW.cents, NEW.cents * NEW.cents"
        HARMOVO_SUNG_FROM HARMOVO_SUNG_SUMS " END",
    };
    return step;
}

} // namespace record
