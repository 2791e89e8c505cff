// The sung notes in the record: every earlier version gains their tables with its rows kept;
// the Intonation figures kept as answers are written equal a recount of the sung notes, and
// one made here from what was written, for every filter and date range.
#include "record/LearningRecord.h"
#include "record/PendingJournal.h"
#include "record/RecordSchema.h"
#include "record/StatisticsQuery.h"
#include "tests/record/RecordReader.h"
#include "tests/support/RecordBuilder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace testsupport;
using record::CStatisticsQuery;
using record::DateRange;
using record::SFilter;

namespace {

// A fixed now, so the date ranges, and the days counted back from it in GenerateSung, fall the
// same way on every run.
const std::int64_t kSungNow = UtcMs(2025, 6, 11, 9, 30);

// The version-1 columns of every table, which each later version keeps as they were.
const char* const kOlderRows[] = {
    "SELECT id, started_at, utc_offset, ended_at, level, mode, instrument, output_device,"
    " questions, score_line, score, accuracy, efficiency FROM quizzes ORDER BY id",
    "SELECT id, quiz_id, number, notes FROM questions ORDER BY id",
    "SELECT id, question_id, attempt, answered_at, answer, right, replays, retries, seconds"
    " FROM attempts ORDER BY id",
    "SELECT attempt_id, position, asked, played FROM attempt_notes ORDER BY 1, 2",
};

// For each version below kVersion, a file is built at that version with one answer in the
// version-1 columns. CLearningRecord then opens it, which brings it up to kVersion. The old rows
// must come through unchanged, and the sung-note tables must take new rows.
TEST(IntonationRecord, EveryEarlierVersionKeepsItsRowsAndGainsTheSungNotes) {
    // Starts at 1 because the INSERTs below need the version-1 tables.
    for (int version = 1; version < record::kVersion; ++version) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite");
        // A connection name per round, so removeDatabase drops only this round's connection.
        const QString name = QString("sung-step-%1").arg(version);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(path);
            QString error;
            ASSERT_TRUE(db.open());
            // Migrate is stopped at this round's version, so the file holds only what that version
            // had.
            ASSERT_EQ(record::Migrate(db, &error, version), record::MigrationResult::Current)
                << error.toStdString();
            // An answer of two notes, one wrong, in the columns every version has.
            for (const char* statement :
                 {"INSERT INTO quizzes(started_at, utc_offset, ended_at, level, mode, instrument,"
                  " output_device, questions, score_line, score, accuracy, efficiency)"
                  " VALUES(1700000000000, 7200, 1700000060000, 2, 0, 3, 'Out', 12, 'Score: 1',"
                  " 1, 0.5, 0.75)",
                  "INSERT INTO questions(quiz_id, number, notes) VALUES(1, 1, '60 64')",
                  "INSERT INTO attempts(question_id, attempt, answered_at, answer, right, replays,"
                  " retries, seconds) VALUES(1, 1, 1700000005000, '60 65', 0, 2, 0, 1.25)",
                  "INSERT INTO attempt_notes VALUES(1, 0, 60, 60)",
                  "INSERT INTO attempt_notes VALUES(1, 1, 64, 65)"}) {
                QSqlQuery insert(db);
                ASSERT_TRUE(insert.exec(statement)) << insert.lastError().text().toStdString();
            }
        }
        // Called after the block, once db and the queries are out of scope; Qt keeps a connection
        // that is still referenced and warns.
        QSqlDatabase::removeDatabase(name);
        // The version-1 columns as they stand before the upgrade, compared with the same SELECTs
        // afterwards.
        std::vector<Rows> before;
        for (const char* sql : kOlderRows)
            before.push_back(ReadRows(path, sql));

        record::CLearningRecord record;
        // Open is what migrates the file to kVersion here.
        ASSERT_TRUE(record.Open(path, kSungNow)) << record.Problem().toStdString();
        const auto quiz = record.BeginQuiz({kSungNow, 0, 1, 1, 0, "Out", 5});
        ASSERT_TRUE(quiz) << record.Problem().toStdString();
        const auto question = record.AddQuestion(*quiz, 1, {55});
        ASSERT_TRUE(question);
        // This is the file's second attempt, so its sung note shows attempt_id 2 below.
        record::SAttempt sung{*question, 1, kSungNow + 1000, {55}, {55}, true, 0, 0, 2.0};
        sung.sung = {{55, 194.5, -9.5, 640}};
        ASSERT_TRUE(record.AddAttempt(*quiz, sung, {}));
        ASSERT_TRUE(record.AddSaCheck({kSungNow + 5000, 0, 48, 3.5, 7.25, -1.5, 5000}));
        record.Close();

        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(kOlderRows[i]);
            const Rows after = ReadRows(path, kOlderRows[i]);
            // The new quiz adds rows, so only the first before[i].size() rows of each table must
            // equal what was there.
            ASSERT_GE(after.size(), before[i].size());
            EXPECT_EQ(Rows(after.begin(), after.begin() + std::ptrdiff_t(before[i].size())),
                      before[i]);
        }
        EXPECT_EQ(ReadRows(path, "PRAGMA user_version"), (Rows{{QString::number(record::kVersion)}}));
        EXPECT_EQ(ReadRows(path, "SELECT attempt_id, position, target, median_hz, cents,"
                                 " duration_ms FROM sung_notes"),
                  (Rows{{"2", "0", "55", "194.5", "-9.5", "640"}}));
        // The quiz began with level 1 and mode 1, with no drill. The totals hold one sung note,
        // with cents -9.5 and cents_squared (-9.5)² = 90.25.
        EXPECT_EQ(ReadRows(path, "SELECT level, mode, drill, note, sung, cents, cents_squared"
                                 " FROM sung_totals"),
                  (Rows{{"1", "1", "0", "55", "1", "-9.5", "90.25"}}));
        EXPECT_EQ(ReadRows(path, "SELECT sa, mean_cents, spread_cents, drift_cents FROM sa_checks"),
                  (Rows{{"48", "3.5", "7.25", "-1.5"}}));
        EXPECT_EQ(ReadRows(path, "PRAGMA integrity_check"), (Rows{{"ok"}}));
    }
}

// A sung note as written, with what the filters look at.
struct SWrittenSung {
    // The quiz's start, not the answer's time, because Recount cuts the date ranges on it.
    std::int64_t startedAt = 0;
    int level = 0;
    int mode = 0;
    bool drill = false;
    int target = 0;
    double cents = 0.0;
};

// A few hundred answers over 40 days, of every level that takes notes, both namings, drills
// among them, some sung (chords sung note by note, retries, answers on keys between them).
std::vector<SWrittenSung> GenerateSung(CRecordBuilder& b, unsigned seed) {
    // Seeded, so the same file and the same expected figures come out on every run.
    std::mt19937 random(seed);
    // pick(n) gives 0 to n-1.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<SWrittenSung> written;
    std::vector<std::int64_t> starts;
    for (int quiz = 0; quiz < 45; ++quiz)
        starts.push_back(kSungNow - pick(40) * kDayMs - pick(24) * kHourMs - pick(60) * kMinuteMs);
    // Just before, at and after the start of each range, which cuts a day.
    for (const std::int64_t days : {7, 30})
        for (const std::int64_t off : {-kMinuteMs, std::int64_t(0), kMinuteMs})
            starts.push_back(kSungNow - days * kDayMs + off);
    for (const std::int64_t startedAt : starts) {
        CRecordBuilder::SQuiz start;
        start.startedAt = startedAt;
        start.level = pick(4);
        start.mode = pick(2);
        start.drill = pick(4) == 0;
        // -18000, 0 or 18000 seconds. Recount ignores the offset, so the figures can only match if
        // the queries cut ranges on started_at alone.
        start.utcOffset = (pick(3) - 1) * 5 * 3600;
        const auto quiz = b.Quiz(start);
        std::int64_t at = startedAt;
        for (int n = 0, questions = 1 + pick(8); n < questions; ++n) {
            record::Notes asked;
            // Only levels 2 and up may ask several notes, from 55 to 66. Repeated notes in a chord
            // are possible.
            for (int i = 0; i < (start.level >= 2 ? 1 + pick(3) : 1); ++i)
                asked.push_back(55 + pick(12));
            const auto question = b.Question(quiz, asked);
            for (int attempt = 1; attempt <= 1 + pick(2); ++attempt) {
                // Each attempt is a minute after the last, and its answer is the notes asked,
                // right.
                record::SAttempt a{question, attempt, at += kMinuteMs, asked, asked, true,
                                   0,        0,       1.0};
                // About three attempts in four are sung, one sung note for each note asked.
                if (pick(4) != 0) {
                    for (const int target : asked) {
                        // Whole steps of 0.37 cents, from -29.6 to 29.6.
                        const double cents = (pick(161) - 80) * 0.37;
                        // The frequency is the same for all notes; only the cents reach the
                        // figures compared.
                        a.sung.push_back({target, 440.0, cents, 200 + pick(900)});
                        written.push_back({startedAt, start.level, start.mode, start.drill,
                                           target, cents});
                    }
                }
                // EXPECT rather than ASSERT: gtest's ASSERT returns from the function, which
                // cannot be done in one that returns a value.
                EXPECT_TRUE(b.Record().AddAttempt(quiz, a, {}));
            }
        }
    }
    return written;
}

// The same three sums as sung_totals keeps per note: count, cents, cents squared.
struct SRecount {
    int sung = 0;
    double cents = 0.0;
    double squares = 0.0;
};

// The figures made here from the notes written, for a filter without drills or scales.
std::map<int, SRecount> Recount(const std::vector<SWrittenSung>& written, const SFilter& f) {
    std::map<int, SRecount> sums;
    // Only used when the range is not All.
    const std::int64_t days = f.range == DateRange::Last7Days ? 7 : 30;
    for (const SWrittenSung& s : written) {
        if ((f.level && s.level != *f.level) || (f.mode && s.mode != *f.mode) ||
            (f.drillsOnly && !s.drill))
            continue;
        // A start exactly at now minus the days is kept; only earlier ones are dropped.
        if (f.range != DateRange::All && s.startedAt < f.now - days * kDayMs)
            continue;
        SRecount& r = sums[s.target];
        ++r.sung;
        r.cents += s.cents;
        r.squares += s.cents * s.cents;
    }
    return sums;
}

// Two ways of getting the figures must both equal the recount: the default source, taken from kept
// totals, and Source::Answers, taken from the sung notes. They are checked over 3 ranges × 5
// levels × 3 modes × drills or not, 90 filters in all.
TEST(IntonationRecord, TheKeptFiguresEqualARecountForEveryFilter) {
    CRecordBuilder b;
    const std::vector<SWrittenSung> written = GenerateSung(b, 7);
    // Guards against a seed that writes too little to test the filters.
    ASSERT_GT(written.size(), 300u);
    CStatisticsQuery summaries(b.Path());
    CStatisticsQuery answers(b.Path(), CStatisticsQuery::Source::Answers);
    int compared = 0;
    const std::optional<int> levels[] = {std::nullopt, 0, 1, 2, 3};
    const std::optional<int> modes[] = {std::nullopt, 0, 1};
    for (const auto range : {DateRange::All, DateRange::Last7Days, DateRange::Last30Days})
        for (const auto& level : levels)
            for (const auto& mode : modes)
                for (const bool drills : {false, true}) {
                    SFilter f;
                    f.now = kSungNow;
                    f.range = range;
                    f.level = level;
                    f.mode = mode;
                    f.drillsOnly = drills;
                    SCOPED_TRACE(testing::Message() << "range " << int(range) << " level "
                                                    << level.value_or(-1) << " mode "
                                                    << mode.value_or(-1) << " drills " << drills);
                    const auto kept = summaries.Intonation(f);
                    const auto fromNotes = answers.Intonation(f);
                    const auto recount = Recount(written, f);
                    // std::map walks notes in rising order, so both result lists are compared by
                    // index in that order.
                    ASSERT_EQ(kept.size(), recount.size());
                    ASSERT_EQ(fromNotes.size(), recount.size());
                    std::size_t i = 0;
                    for (const auto& [note, r] : recount) {
                        const double mean = r.cents / r.sung;
                        // The population spread, sqrt(mean of squares − mean²). It is clamped at
                        // 0, as AlikeOffsetsHaveNoSpread needs.
                        const double spread =
                            std::sqrt(std::max(0.0, r.squares / r.sung - mean * mean));
                        for (const auto* figures : {&kept[i], &fromNotes[i]}) {
                            EXPECT_EQ(figures->note, note);
                            EXPECT_EQ(figures->sung, r.sung);
                            EXPECT_NEAR(figures->meanCents, mean, 1e-9);
                            // A looser bound than the mean, since a square root near zero
                            // magnifies rounding in the variance.
                            EXPECT_NEAR(figures->spreadCents, spread, 1e-6);
                        }
                        ++i;
                        ++compared;
                    }
                    // Stops at the first filter that fails, so one fault does not repeat across
                    // all 90.
                    if (HasFailure())
                        return;
                }
    // Makes sure the filters did not mostly come out empty, which would pass with nothing
    // compared.
    EXPECT_GT(compared, 500);
    // The query is still open after all the calls.
    EXPECT_TRUE(summaries.IsOpen()) << summaries.Problem().toStdString();
}

// The rows a run killed during an upgrade left beside the record: its sung notes and checks
// of Sa go in with the next opening, once (a journal whose rows are already in changes
// nothing), and a sung note that does not read is left out, the rest kept.
TEST(IntonationRecord, AJournalLeftBesideTheRecordBringsItsSungRowsInOnce) {
    // The same check is written into the record, in the cases already in, and into the journal.
    const record::SSaCheck check{kSungNow, 0, 50, 3.5, 2.0, 1.0, 5000};
    struct SCase {
        const char* name;
        bool withAnswer; // a quiz answered and sung in the journal too
        bool alreadyIn;  // the record has the journal's rows already
    };
    for (const SCase& c : {SCase{"a check alone", false, false},
                           SCase{"a check alone, already in", false, true},
                           SCase{"with a sung answer", true, false},
                           SCase{"with a sung answer, already in", true, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("record.sqlite");
        // The journal's attempt to question 2, matching the question row's id below.
        record::SAttempt sung{2, 1, kSungNow + 1000, {60, 64}, {60, 64}, true, 0, 0, 1.0};
        // Of three sung notes, the middle one is the one that does not read. The expected rows
        // show it dropped and 64 moved up to position 1.
        sung.sung = {{60, 261.6, -3.5, 400}, {300, 1.0, 1.0, 1}, {64, 330.0, 2.5, 300}};
        {
            record::CLearningRecord record;
            ASSERT_TRUE(record.Open(path, kSungNow));
            // Already in means the record holds the check, and the quiz and question when there is
            // an answer, but not the attempt. The expected rows show its sung notes stay out then
            // too.
            if (c.alreadyIn) {
                ASSERT_TRUE(record.AddSaCheck(check));
                if (c.withAnswer) {
                    const auto quiz = record.BeginQuiz({kSungNow, 0, 0, 1, 0, "Out", 5});
                    ASSERT_TRUE(quiz && record.AddQuestion(*quiz, 1, {60, 64}));
                }
            }
        }
        record::CPendingJournal journal;
        // Ties the journal to this record file, so the next Open of the file finds it.
        journal.SetRecord(path);
        QString error;
        record::CPendingJournal::SRow row;
        if (c.withAnswer) {
            row.kind = record::CPendingJournal::Kind::Quiz;
            row.id = 1;
            row.quiz = {kSungNow, 0, 0, 1, 0, "Out", 5};
            ASSERT_TRUE(journal.Append(row, &error)) << error.toStdString();
            // Cleared between kinds, so no field of the row before carries into the next.
            row = {};
            row.kind = record::CPendingJournal::Kind::Question;
            row.id = 2;
            row.quizId = 1;
            row.number = 1;
            row.notes = {60, 64};
            ASSERT_TRUE(journal.Append(row, &error)) << error.toStdString();
            row = {};
            row.kind = record::CPendingJournal::Kind::Attempt;
            row.quizId = 1;
            row.attempt = sung;
            ASSERT_TRUE(journal.Append(row, &error)) << error.toStdString();
        }
        row = {};
        row.kind = record::CPendingJournal::Kind::SaCheck;
        row.saCheck = check;
        ASSERT_TRUE(journal.Append(row, &error)) << error.toStdString();

        record::CLearningRecord record;
        // The journal is brought in during this Open and is gone afterwards.
        ASSERT_TRUE(record.Open(path, kSungNow)) << record.Problem().toStdString();
        record.Close();
        EXPECT_FALSE(journal.Exists());
        // Exactly one check, with checked_at equal to kSungNow, in all four cases: the journal
        // adds no second copy.
        EXPECT_EQ(ReadRows(path, "SELECT checked_at - " + QString::number(kSungNow) +
                                     ", sa, mean_cents FROM sa_checks"),
                  (Rows{{"0", "50", "3.5"}}));
        // Sung notes come in only when the answer is new to the record.
        const Rows notes =
            c.withAnswer && !c.alreadyIn ? Rows{{"0", "60", "-3.5"}, {"1", "64", "2.5"}} : Rows{};
        EXPECT_EQ(ReadRows(path, "SELECT position, target, cents FROM sung_notes ORDER BY 1"),
                  notes);
    }
}

// Offsets all alike have no spread, though the sums leave their variance a rounding below 0.
TEST(IntonationRecord, AlikeOffsetsHaveNoSpread) {
    CRecordBuilder b;
    const auto quiz = b.Quiz({kSungNow, 0, 1});
    for (int n = 0; n < 3; ++n) {
        const auto question = b.Question(quiz, {62});
        // Three questions, each answered once, at kSungNow, +1 and +2 ms.
        record::SAttempt a{question, 1, kSungNow + n, {62}, {62}, true, 0, 0, 1.0};
        a.sung = {{62, 293.7, 0.1, 500}};
        ASSERT_TRUE(b.Record().AddAttempt(quiz, a, {}));
    }
    CStatisticsQuery query(b.Path());
    const auto figures = query.Intonation({});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].sung, 3);
    EXPECT_NEAR(figures[0].meanCents, 0.1, 1e-12);
    // Exactly 0: 0.03/3 − 0.1² can fall a rounding below zero in doubles, and only the clamp keeps
    // the square root from failing.
    EXPECT_EQ(figures[0].spreadCents, 0.0);
}

// The checks of Sa in the date range, oldest first; none of another time.
TEST(IntonationRecord, TheChecksOfSaFollowTheDateRange) {
    CRecordBuilder b;
    // The mean of each check is its days ago, so the means below name which checks a range kept.
    for (const std::int64_t daysAgo : {40, 8, 6, 0})
        ASSERT_TRUE(b.Record().AddSaCheck(
            {kSungNow - daysAgo * kDayMs, 0, 50, double(daysAgo), 5.0, -double(daysAgo), 5000}));
    CStatisticsQuery query(b.Path());
    struct SCase {
        DateRange range;
        std::vector<double> means;
    };
    // Last30Days drops the check of 40 days, and Last7Days the one of 8 as well; 6 days ago stays
    // in.
    for (const SCase& c : {SCase{DateRange::All, {40, 8, 6, 0}},
                           SCase{DateRange::Last30Days, {8, 6, 0}},
                           SCase{DateRange::Last7Days, {6, 0}}}) {
        SCOPED_TRACE(int(c.range));
        SFilter f;
        f.now = kSungNow;
        f.range = c.range;
        std::vector<double> means;
        for (const record::SSaCheck& check : query.SaChecks(f))
            means.push_back(check.meanCents);
        EXPECT_EQ(means, c.means);
    }
}

} // namespace
