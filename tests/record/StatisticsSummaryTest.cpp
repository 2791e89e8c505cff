// The summaries kept as answers are written give the Statistics window exactly the figures
// that reading every answer gives: on a generated record of a few hundred answers, for every
// filter, date range and a "now" that cuts a day or falls on midnight; and after the upgrade
// that fills them from the answers of an older record.
#include "record/LearningRecord.h"
#include "record/RecordSchema.h"
#include "record/StatisticsQuery.h"
#include "tests/record/RecordReader.h"
#include "tests/support/RecordBuilder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using namespace testsupport;
using record::CStatisticsQuery;
using record::DateRange;
using record::SFilter;
using Source = record::CStatisticsQuery::Source;

namespace {

const std::int64_t kSummaryNow = UtcMs(2024, 3, 20, 12);

// Moments that cut a day of the range's start at different hours, and midnight UTC.
const std::vector<std::int64_t> kNows = {kSummaryNow, kSummaryNow + 7 * kHourMs + 13 * kMinuteMs,
                                         UtcMs(2024, 3, 21), UtcMs(2024, 3, 2, 23, 59)};

// Quizzes over 40 days at every hour, and just before, at and after the start of each date
// range; of every level, both namings, drills among them, in three time zones: chords, short
// answers, untimed answers, retries, ragas and scales.
void Generate(CRecordBuilder& b, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const QStringList names[] = {{"Kalyani", "Mohanam", "Hindolam"},
                                 {"Major", "Dorian", "Lydian"}};
    std::vector<std::int64_t> starts;
    for (int quiz = 0; quiz < 40; ++quiz)
        starts.push_back(kSummaryNow - pick(40) * kDayMs - pick(24) * kHourMs - pick(60) * kMinuteMs);
    for (const std::int64_t now : kNows)
        for (const std::int64_t days : {7, 30})
            for (const std::int64_t off : {-kMinuteMs, std::int64_t(0), kMinuteMs})
                starts.push_back(now - days * kDayMs + off);
    for (const std::int64_t startedAt : starts) {
        CRecordBuilder::SQuiz start;
        start.startedAt = startedAt;
        start.level = pick(6);
        start.mode = start.level >= 4 ? start.level - 4 : pick(2);
        start.drill = start.level < 4 && pick(4) == 0;
        start.utcOffset = (pick(3) - 1) * 5 * 3600;
        const auto id = b.Quiz(start);
        std::int64_t at = start.startedAt;
        const int questions = 1 + pick(8);
        for (int n = 0; n < questions; ++n) {
            if (start.level >= 4) {
                const QString asked = names[start.mode][pick(3)];
                const auto q = b.Question(id, {60, 62, 64}, asked);
                for (int attempt = 1; attempt <= 1 + pick(3); ++attempt) {
                    const int choice = pick(5);
                    const QString chosen = choice >= 3 ? (choice == 3 ? asked : QString())
                                                       : names[start.mode][choice];
                    b.AnswerByName(id, q, asked, chosen, attempt, at += kMinuteMs,
                                   pick(5) == 0 ? std::nullopt : std::optional(1.0 + pick(9)));
                }
                continue;
            }
            record::Notes asked;
            for (int i = 0; i < (start.level >= 2 ? 1 + pick(3) : 1); ++i)
                asked.push_back(55 + pick(12));
            const auto q = b.Question(id, asked);
            for (int attempt = 1; attempt <= 1 + pick(3); ++attempt) {
                record::Notes answer = asked;
                if (pick(3) == 0)
                    answer.back() += pick(3) - 1;
                if (pick(6) == 0)
                    answer.pop_back(); // a note left unplayed
                b.Answer(id, q, asked, answer, attempt, at += kMinuteMs,
                         pick(5) == 0 ? std::nullopt : std::optional(0.5 * (1 + pick(9))));
            }
        }
        if (pick(2) == 0)
            b.Record().EndQuiz(id, at + kMinuteMs, {"", 1, pick(10) / 10.0, pick(10) / 10.0});
        if (pick(8) == 0)
            b.Quiz(start); // started, never answered
    }
}

std::string Describe(const SFilter& f) {
    std::ostringstream out;
    out << "level " << f.level.value_or(-1) << " mode " << f.mode.value_or(-1) << " range "
        << int(f.range) << (f.drillsOnly ? " drills" : "") << (f.scalesOnly ? " scales" : "")
        << " now " << f.now;
    return out.str();
}

// Every filter the window can set, at each of the given moments.
std::vector<SFilter> EveryFilter(const std::vector<std::int64_t>& nows) {
    std::vector<SFilter> filters;
    const std::optional<int> levels[] = {std::nullopt, 0, 1, 2, 3, 4, 5};
    const std::optional<int> modes[] = {std::nullopt, 0, 1};
    for (std::int64_t now : nows)
        for (const auto range : {DateRange::All, DateRange::Last7Days, DateRange::Last30Days})
            for (const auto& level : levels)
                for (const auto& mode : modes)
                    for (int kind = 0; kind < 3; ++kind) {
                        SFilter f;
                        f.now = now;
                        f.utcOffset = 3600;
                        f.range = range;
                        f.level = kind == 0 ? level : std::nullopt;
                        f.mode = mode;
                        f.drillsOnly = kind == 1;
                        f.scalesOnly = kind == 2;
                        if (kind != 0 && level) // those two stand in the level's place
                            continue;
                        filters.push_back(f);
                    }
    return filters;
}

// The same figures from both sources; seconds are summed in another order, so their means
// may differ in the last bits.
void ExpectSameFigures(const QString& path, const std::vector<SFilter>& filters) {
    CStatisticsQuery summaries(path, Source::Summaries);
    CStatisticsQuery answers(path, Source::Answers);
    ASSERT_TRUE(summaries.IsOpen()) << summaries.Problem().toStdString();
    int compared = 0;
    for (const SFilter& f : filters) {
        SCOPED_TRACE(Describe(f));
        const auto notes = answers.NoteFigures(f);
        const auto notesNow = summaries.NoteFigures(f);
        ASSERT_EQ(notesNow.size(), notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notesNow[i].note, notes[i].note);
            EXPECT_EQ(notesNow[i].asked, notes[i].asked);
            EXPECT_EQ(notesNow[i].rightFirstTime, notes[i].rightFirstTime);
            ASSERT_EQ(notesNow[i].meanSeconds.has_value(), notes[i].meanSeconds.has_value());
            if (notes[i].meanSeconds) {
                EXPECT_NEAR(*notesNow[i].meanSeconds, *notes[i].meanSeconds, 1e-9);
            }
            const auto confusions = answers.Confusions(notes[i].note, f);
            const auto confusionsNow = summaries.Confusions(notes[i].note, f);
            ASSERT_EQ(confusionsNow.size(), confusions.size()) << "note " << notes[i].note;
            for (std::size_t c = 0; c < confusions.size(); ++c) {
                EXPECT_EQ(confusionsNow[c].played, confusions[c].played);
                EXPECT_EQ(confusionsNow[c].count, confusions[c].count);
            }
        }
        const auto scales = answers.ScaleFigures(f);
        const auto scalesNow = summaries.ScaleFigures(f);
        ASSERT_EQ(scalesNow.size(), scales.size());
        for (std::size_t i = 0; i < scales.size(); ++i) {
            EXPECT_EQ(scalesNow[i].name, scales[i].name);
            EXPECT_EQ(scalesNow[i].mode, scales[i].mode);
            EXPECT_EQ(scalesNow[i].asked, scales[i].asked);
            EXPECT_EQ(scalesNow[i].rightFirstTime, scales[i].rightFirstTime);
            EXPECT_EQ(scalesNow[i].chosenInstead, scales[i].chosenInstead);
            EXPECT_EQ(scalesNow[i].chosenInsteadCount, scales[i].chosenInsteadCount);
            ASSERT_EQ(scalesNow[i].meanSeconds.has_value(), scales[i].meanSeconds.has_value());
            if (scales[i].meanSeconds) {
                EXPECT_NEAR(*scalesNow[i].meanSeconds, *scales[i].meanSeconds, 1e-9);
            }
        }
        const auto progress = answers.Progress(f);
        const auto progressNow = summaries.Progress(f);
        ASSERT_EQ(progressNow.size(), progress.size());
        for (std::size_t i = 0; i < progress.size(); ++i) {
            EXPECT_EQ(progressNow[i].startedAt, progress[i].startedAt);
            EXPECT_EQ(progressNow[i].accuracy, progress[i].accuracy);
            EXPECT_EQ(progressNow[i].efficiency, progress[i].efficiency);
        }
        const record::STotals totals = answers.Totals(f);
        const record::STotals totalsNow = summaries.Totals(f);
        EXPECT_EQ(totalsNow.quizzes, totals.quizzes);
        EXPECT_EQ(totalsNow.questions, totals.questions);
        EXPECT_EQ(totalsNow.practiceMs, totals.practiceMs);
        EXPECT_EQ(totalsNow.streakDays, totals.streakDays);
        compared += int(notes.size() + scales.size() + progress.size());
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(compared, 200 * int(filters.size() / 200)); // not so sparse that little is compared
    EXPECT_TRUE(summaries.IsOpen() && answers.IsOpen()) << summaries.Problem().toStdString();
}

} // namespace

TEST(StatisticsSummary, EveryFilterGivesTheFiguresOfEveryAnswer) {
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE(seed);
        CRecordBuilder b;
        Generate(b, seed);
        ExpectSameFigures(b.Path(), EveryFilter(kNows));
    }
}

// The answers of a record copied into a new file of version 3, as that version kept them.
bool CopyAtVersion3(const QString& from, const QString& to) {
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "version-3-copy");
        db.setDatabaseName(to);
        QString error;
        ok = db.open() && record::Migrate(db, &error, 3) == record::MigrationResult::Current;
        const QString columns[][2] = {
            {"quizzes", "id, started_at, utc_offset, ended_at, level, mode, instrument,"
                        " output_device, questions, score_line, score, accuracy, efficiency, drill"},
            {"questions", "id, quiz_id, number, notes, name"},
            {"attempts", "id, question_id, attempt, answered_at, answer, right, replays, retries,"
                         " seconds, answer_name"},
            {"attempt_notes", "attempt_id, position, asked, played"},
        };
        QSqlQuery query(db);
        ok = ok && query.exec("ATTACH DATABASE '" + from + "' AS old");
        for (const auto& [table, list] : columns)
            ok = ok && query.exec("INSERT INTO " + table + "(" + list + ") SELECT " + list +
                                  " FROM old." + table);
        ok = ok && query.exec("DETACH DATABASE old");
    }
    QSqlDatabase::removeDatabase("version-3-copy");
    return ok;
}

// An older record's answers fill the summaries as it is brought up to date, and the answers
// written after that add to them.
TEST(StatisticsSummary, TheUpgradeFillsTheSummariesFromTheAnswersThere) {
    CRecordBuilder b;
    Generate(b, 3);
    b.Record().Close();
    QTemporaryDir dir;
    const QString path = dir.filePath("version-3.sqlite");
    ASSERT_TRUE(CopyAtVersion3(b.Path(), path));
    ASSERT_EQ(ReadRows(path, "PRAGMA user_version"), (Rows{{"3"}}));
    ASSERT_EQ(ReadRows(path, "SELECT count(*) FROM attempts"),
              ReadRows(b.Path(), "SELECT count(*) FROM attempts"));
    record::CLearningRecord record;
    ASSERT_TRUE(record.Open(path, kSummaryNow)) << record.Problem().toStdString();
    EXPECT_EQ(ReadRows(path, "PRAGMA user_version"), (Rows{{QString::number(record::kVersion)}}));
    ExpectSameFigures(path, EveryFilter({kSummaryNow}));
    // Written after the upgrade: a chord half wrong in a quiz of today.
    const auto quiz = record.BeginQuiz({kSummaryNow - kHourMs, 0, 2, 1, 0, "Built-in Synthesizer", 10});
    ASSERT_TRUE(quiz);
    const auto question = record.AddQuestion(*quiz, 1, {60, 64});
    ASSERT_TRUE(question);
    ASSERT_TRUE(record.AddAttempt(*quiz, {*question, 1, kSummaryNow - kHourMs + kMinuteMs, {60, 64},
                                          {60, 63}, false, 0, 0, 2.0},
                                  {}));
    ExpectSameFigures(path, EveryFilter({kSummaryNow}));
}
