/*
 * Tests CStatisticsQuery and the free functions LocalDay, Streak and RollingMean against small
 * records built with CRecordBuilder. Each query test writes a few quizzes, questions and attempts
 * at chosen times, opens a query on the builder's file, checks it opened, and compares the figures
 * with hand-traced expectations. Filters come from AllOf, which pins "now" and the learner's
 * offset so date ranges and streaks never depend on the clock. The helpers reduce result vectors
 * to comparable maps and rows so a failure prints the whole table.
 */
#include "record/StatisticsQuery.h"
#include "record/RecordSchema.h"
#include "tests/support/RecordBuilder.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace testsupport;
using record::CStatisticsQuery;
using record::DateRange;
using record::SFilter;

namespace {

// A fixed "now" for every filter; all quiz and answer times below are written relative to it.
const std::int64_t kNow = UtcMs(2024, 3, 20, 12);

// Sets only the moment and the learner's UTC offset in seconds; the other fields keep SFilter's
// defaults, which the filter test shows keep every quiz (level and mode unset give all five).
SFilter AllOf(std::int64_t now = kNow, int utcOffset = 0) {
    SFilter filter;
    filter.now = now;
    filter.utcOffset = utcOffset;
    return filter;
}

// Just the three figures a test checks for a note, with defaulted == so whole maps can be
// compared.
struct SFigures {
    int asked;
    int right;
    std::optional<double> seconds;
    friend bool operator==(const SFigures&, const SFigures&) = default;
};

// Keyed by note, so a note reported twice would collapse into one entry; the size check in the
// first test guards against that.
std::map<int, SFigures> ByNote(const std::vector<record::SNoteFigures>& figures) {
    std::map<int, SFigures> byNote;
    for (const auto& f : figures)
        byNote[f.note] = {f.asked, f.rightFirstTime, f.meanSeconds};
    return byNote;
}

// Failure text only: one "note: asked/right seconds" line per note, "-" where no answer was timed.
std::string Show(const std::map<int, SFigures>& byNote) {
    std::string text;
    for (const auto& [note, f] : byNote)
        text += std::to_string(note) + ": " + std::to_string(f.asked) + "/" +
                std::to_string(f.right) + " " +
                (f.seconds ? std::to_string(*f.seconds) : std::string("-")) + "\n";
    return text;
}

// A row of the table of scales and ragas; seconds -1 for none.
struct SScaleRow {
    int mode;
    std::string name;
    int asked;
    int right;
    double seconds;
    // The name most often chosen in place of this one, or empty with insteadCount 0 when nothing
    // else was chosen.
    std::string instead;
    int insteadCount;
    friend bool operator==(const SScaleRow&, const SScaleRow&) = default;
};

} // namespace

TEST(StatisticsQuery, NoteFiguresCountEachNoteOfTheFirstTriesOnly) {
    CRecordBuilder b;
    const auto single = b.Quiz({kNow - kHourMs, 0});
    b.Ask(single, {60}, {60}, kNow - kHourMs + kMinuteMs, 2.0);
    // A wrong first try, then a right retry: only the first try counts.
    const auto q = b.Question(single, {62});
    b.Answer(single, q, {62}, {64}, 1, kNow - kHourMs + 2 * kMinuteMs, 4.0);
    b.Answer(single, q, {62}, {62}, 2, kNow - kHourMs + 3 * kMinuteMs, 1.0);
    const auto multi = b.Quiz({kNow - 30 * kMinuteMs, 2});
    // Each note of a chord on its own: 60 right, 64 answered as 65.
    b.Ask(multi, {60, 64}, {60, 65}, kNow - 29 * kMinuteMs, 3.0);
    // A short answer leaves the last note unplayed; no playback ended, so no time.
    b.Ask(multi, {60, 67}, {60}, kNow - 28 * kMinuteMs, std::nullopt);

    CStatisticsQuery query(b.Path());
    ASSERT_TRUE(query.IsOpen()) << query.Problem().toStdString();
    EXPECT_FALSE(query.IsEmpty());
    // Traced: 60 is asked three times and right each time, but only two of those tries were timed,
    // so its mean is (2 + 3) / 2 = 2.5. 62 counts only its wrong first try at 4 seconds, not the
    // right retry at 1. 67 went unplayed, so it is wrong and untimed.
    const std::map<int, SFigures> expected = {
        {60, {3, 3, 2.5}},
        {62, {1, 0, 4.0}},
        {64, {1, 0, 3.0}},
        {67, {1, 0, std::nullopt}},
    };
    // Every quiz read straight from the attempts, and the same quizzes through a filter
    // that keeps them all, read from the quizzes inward.
    for (const DateRange range : {DateRange::All, DateRange::Last7Days}) {
        SFilter filter = AllOf();
        filter.range = range;
        const auto figures = query.NoteFigures(filter);
        EXPECT_EQ(ByNote(figures), expected) << Show(ByNote(figures));
        // Compared after the map so that a duplicated note, which the map would hide, still fails.
        ASSERT_EQ(figures.size(), 4u);
        EXPECT_EQ(figures.front().note, 60); // ordered by note
        EXPECT_DOUBLE_EQ(figures.front().Accuracy(), 1.0);
    }
}

TEST(StatisticsQuery, ConfusionsCountEveryAttemptMostFrequentFirst) {
    CRecordBuilder b;
    const auto quiz = b.Quiz({kNow - kHourMs, 2});
    std::int64_t at = kNow - kHourMs;
    auto ask = [&](const record::Notes& asked, const record::Notes& answer) {
        b.Ask(quiz, asked, answer, at += kMinuteMs);
    };
    ask({60}, {62});
    ask({60}, {59});
    ask({60}, {61});
    ask({60}, {59});
    ask({60}, {60});         // right: never a confusion
    ask({60, 64}, {59});     // 59 for 60; the unplayed 64 is no confusion
    ask({64, 60}, {60, 64}); // 64 in place of 60, 60 in place of 64
    ask({62}, {60});         // a confusion of 62's, not of 60's
    // Retries count too: they are notes played in place of the one asked.
    const auto retried = b.Question(quiz, {60});
    b.Answer(quiz, retried, {60}, {62}, 1, at += kMinuteMs);
    b.Answer(quiz, retried, {60}, {62}, 2, at += kMinuteMs);

    CStatisticsQuery query(b.Path());
    struct SCase {
        int note;
        std::vector<std::pair<int, int>> confusions;
    };
    // Traced for 60: 59 comes from two single answers and the chord answered with 59, so 3; 62
    // comes from one single answer and two retries, so 3; 61 and 64 once each. Equal counts are
    // expected in ascending order of the played note. 59 was never asked, so it has no row.
    const std::vector<SCase> cases = {
        {60, {{59, 3}, {62, 3}, {61, 1}, {64, 1}}},
        {64, {{60, 1}}},
        {62, {{60, 1}}},
        {59, {}},
    };
    for (const SCase& c : cases) {
        std::vector<std::pair<int, int>> got;
        for (const auto& confusion : query.Confusions(c.note, AllOf()))
            got.emplace_back(confusion.played, confusion.count);
        EXPECT_EQ(got, c.confusions) << "note " << c.note;
    }
}

TEST(StatisticsQuery, FiltersKeepTheQuizzesOfTheirLevelModeAndDays) {
    CRecordBuilder b;
    struct SQuizAt {
        std::int64_t ago;
        int level;
        int mode;
        bool drill = false;
    };
    // Each quiz asks 60 once, answered as 62.
    const std::vector<SQuizAt> quizzes = {
        {kDayMs, 0, 0},         {7 * kDayMs, 1, 0}, // exactly 7 days ago: still in the last 7 days
        {7 * kDayMs + 1, 0, 1}, {20 * kDayMs, 2, 1, true}, {40 * kDayMs, 0, 1},
    };
    for (const SQuizAt& q : quizzes) {
        CRecordBuilder::SQuiz quiz{kNow - q.ago, q.level, q.mode};
        quiz.drill = q.drill;
        const auto id = b.Quiz(quiz);
        b.Ask(id, {60}, {62}, kNow - q.ago + kMinuteMs);
    }
    CStatisticsQuery query(b.Path());
    struct SCase {
        std::optional<int> level;
        std::optional<int> mode;
        DateRange range;
        int quizzes;
        bool drillsOnly = false;
    };
    // Each case gives the filter's settings, then the number of quizzes it should keep.
    const std::vector<SCase> cases = {
        {{}, {}, DateRange::All, 5},       {0, {}, DateRange::All, 3},
        {{}, 1, DateRange::All, 3},        {0, 1, DateRange::All, 2},
        {{}, {}, DateRange::Last7Days, 2}, {{}, {}, DateRange::Last30Days, 4},
        {0, {}, DateRange::Last30Days, 2}, {1, 1, DateRange::All, 0},
        {3, {}, DateRange::All, 0},        {{}, 0, DateRange::Last7Days, 2},
        {{}, {}, DateRange::All, 1, true}, {2, {}, DateRange::All, 1, true},
        {0, {}, DateRange::All, 0, true},  {{}, {}, DateRange::Last7Days, 0, true},
    };
    for (const SCase& c : cases) {
        SFilter filter = AllOf();
        filter.level = c.level;
        filter.mode = c.mode;
        filter.range = c.range;
        filter.drillsOnly = c.drillsOnly;
        const std::string label = "level " + std::to_string(c.level.value_or(-1)) + " mode " +
                                  std::to_string(c.mode.value_or(-1)) + " range " +
                                  std::to_string(int(c.range)) + (c.drillsOnly ? " drills" : "");
        // Every quiz asks one question, 60 answered as 62, so quizzes, questions, progress points,
        // times 60 was asked and the count of the 62 confusion all equal the number of quizzes
        // kept.
        EXPECT_EQ(query.Totals(filter).quizzes, c.quizzes) << label;
        EXPECT_EQ(query.Totals(filter).questions, c.quizzes) << label;
        EXPECT_EQ(query.Progress(filter).size(), std::size_t(c.quizzes)) << label;
        const auto figures = query.NoteFigures(filter);
        // An empty result stands for zero, so the cases that keep nothing still compare.
        EXPECT_EQ(figures.empty() ? 0 : figures.front().asked, c.quizzes) << label;
        const auto confusions = query.Confusions(60, filter);
        EXPECT_EQ(confusions.empty() ? 0 : confusions.front().count, c.quizzes) << label;
    }
}

// Ragas and scales are counted by name in the mode they were asked in: Shankarabharanam and
// the major scale keep rows of their own, and their notes never reach the figures of notes.
TEST(StatisticsQuery, ScaleFiguresCountEachScaleOrRagaByNameAndMode) {
    CRecordBuilder b;
    std::int64_t at = kNow - 2 * kHourMs;
    const auto ragas = b.Quiz({at, 4, 0});
    auto ask = [&](std::int64_t quiz, const QString& asked,
                   std::initializer_list<const char*> choices, double seconds = 2.0) {
        // Every sounding plays the same notes. They must reach neither the note figures nor the
        // confusions, which the check at the end of the test confirms.
        const auto q = b.Question(quiz, {60, 62, 64, 60}, asked);
        int attempt = 0;
        for (const char* chosen : choices)
            b.AnswerByName(quiz, q, asked, chosen, ++attempt, at += kMinuteMs, seconds);
    };
    ask(ragas, "Kalyani", {"Kalyani"}, 2.0);
    ask(ragas, "Kalyani", {"Shankarabharanam", "Kanakangi", "Kalyani"}, 4.0);
    ask(ragas, "Kalyani", {"Kanakangi", "Kalyani"}, 6.0);
    ask(ragas, "Shankarabharanam", {"", "Shankarabharanam"}); // nothing chosen: no confusion
    const auto scales = b.Quiz({at, 5, 1});
    ask(scales, "Major", {"Major"}, 1.0);
    ask(scales, "Lydian", {"Major", "Lydian"}, 3.0);
    ask(scales, "Lydian", {"Dorian"}, 5.0);                 // ties go to the first name
    b.Ask(b.Quiz({at, 0, 1}), {60}, {60}, at += kMinuteMs); // a note: no row here

    CStatisticsQuery query(b.Path());
    auto rows = [&](const SFilter& filter) {
        std::vector<SScaleRow> out;
        for (const record::SScaleFigures& f : query.ScaleFigures(filter))
            out.push_back({f.mode, f.name.toStdString(), f.asked, f.rightFirstTime,
                           f.meanSeconds.value_or(-1), f.chosenInstead.toStdString(),
                           f.chosenInsteadCount});
        return out;
    };
    // Traced: Kalyani is asked three times and right first time once. Its mean is (2 + 4 + 6) / 3
    // = 4, one value per question however many choices followed. Kanakangi was chosen twice in its
    // place and Shankarabharanam once. An empty choice counts as wrong but is never a name chosen
    // instead.
    const std::vector<SScaleRow> carnatic = {{0, "Kalyani", 3, 1, 4.0, "Kanakangi", 2},
                                             {0, "Shankarabharanam", 1, 0, 2.0, "", 0}};
    // Lydian's mean is (3 + 5) / 2 = 4. Major and Dorian were each chosen once instead, and the
    // expected winner is Dorian. Rows are expected by mode, then by name.
    const std::vector<SScaleRow> western = {{1, "Lydian", 2, 0, 4.0, "Dorian", 1},
                                            {1, "Major", 1, 1, 1.0, "", 0}};
    std::vector<SScaleRow> both = carnatic;
    both.insert(both.end(), western.begin(), western.end());
    SFilter scalesOnly = AllOf();
    scalesOnly.scalesOnly = true;
    SFilter carnaticOnly = AllOf();
    carnaticOnly.mode = 0;
    SFilter level5 = AllOf();
    level5.level = 5;
    SFilter singleNotes = AllOf();
    singleNotes.level = 0;
    EXPECT_EQ(rows(AllOf()), both);
    EXPECT_EQ(rows(scalesOnly), both);
    EXPECT_EQ(rows(carnaticOnly), carnatic);
    // The scales quiz is the only level 5 quiz, and the level 0 note quiz has no scale rows.
    EXPECT_EQ(rows(level5), western);
    EXPECT_TRUE(rows(singleNotes).empty());
    // The notes of the soundings stay out of the piano map; the single note is there.
    EXPECT_EQ(ByNote(query.NoteFigures(AllOf())), (std::map<int, SFigures>{{60, {1, 1, 1.0}}}));
    // Two quizzes, because the note quiz is left out when scalesOnly is set.
    EXPECT_EQ(query.Totals(scalesOnly).quizzes, 2);
}

TEST(StatisticsQuery, ProgressListsTheAnsweredQuizzesOldestFirst) {
    CRecordBuilder b;
    // Created first but started later, so it must come second in the result.
    const auto later = b.Quiz({kNow - kDayMs});
    b.Ask(later, {60}, {60}, kNow - kDayMs + kMinuteMs);
    // The last two values given here, and to Answer below, come back as the point's accuracy and
    // efficiency.
    b.Record().EndQuiz(later, kNow - kDayMs + 2 * kMinuteMs, {"", 1, 0.5, 0.25});
    // Has a question but no answer, so it gives no progress point.
    const auto unanswered = b.Quiz({kNow - 3 * kDayMs});
    b.Question(unanswered, {60});
    const auto earlier = b.Quiz({kNow - 2 * kDayMs});
    const auto q = b.Question(earlier, {62});
    b.Answer(earlier, q, {62}, {62}, 1, kNow - 2 * kDayMs + kMinuteMs, 1.0, 0, 0,
             {"", 1, 0.75, 0.5});

    CStatisticsQuery query(b.Path());
    const auto points = query.Progress(AllOf());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].startedAt, kNow - 2 * kDayMs);
    EXPECT_DOUBLE_EQ(points[0].accuracy, 0.75);
    EXPECT_DOUBLE_EQ(points[0].efficiency, 0.5);
    EXPECT_EQ(points[1].startedAt, kNow - kDayMs);
    EXPECT_DOUBLE_EQ(points[1].accuracy, 0.5);
    EXPECT_DOUBLE_EQ(points[1].efficiency, 0.25);
}

TEST(StatisticsQuery, TotalsCountAnsweredQuizzesAndTheirTimeUpToTheEndOrLastAnswer) {
    CRecordBuilder b;
    const std::int64_t start = kNow - 5 * kHourMs;
    // Ended ten minutes after its start; two questions, one answered twice.
    const auto ended = b.Quiz({start});
    b.Ask(ended, {60}, {60}, start + kMinuteMs);
    const auto q = b.Question(ended, {62});
    b.Answer(ended, q, {62}, {61}, 1, start + 2 * kMinuteMs);
    b.Answer(ended, q, {62}, {62}, 2, start + 3 * kMinuteMs);
    b.Record().EndQuiz(ended, start + 10 * kMinuteMs, {});
    // Never ended (the program was closed): it lasted until its last answer. Its third
    // question was asked and never answered.
    const auto open = b.Quiz({start + kHourMs});
    b.Ask(open, {60}, {60}, start + kHourMs + kMinuteMs);
    b.Ask(open, {64}, {64}, start + kHourMs + 3 * kMinuteMs);
    b.Question(open, {65});
    // Started, never answered: not a quiz practised.
    const auto idle = b.Quiz({start + 2 * kHourMs});
    b.Question(idle, {60});
    b.Record().EndQuiz(idle, start + 3 * kHourMs, {});

    CStatisticsQuery query(b.Path());
    const record::STotals totals = query.Totals(AllOf());
    EXPECT_EQ(totals.quizzes, 2);
    // Two questions come from the ended quiz and three from the open one. The unanswered third
    // question still counts, because its quiz was answered.
    EXPECT_EQ(totals.questions, 5);
    // Ten minutes from start to end for the ended quiz, plus three minutes from start to last
    // answer for the open one. The idle quiz adds nothing, although it has an end.
    EXPECT_EQ(totals.practiceMs, 13 * kMinuteMs);
    EXPECT_EQ(totals.streakDays, 1);
}

TEST(StatisticsQuery, LocalDayIsTheCalendarDayAtTheOffset) {
    struct SCase {
        std::int64_t ms;
        int offset;
        std::int64_t day;
    };
    // The day number, counted from the epoch, of the day the local-offset cases fall on.
    const std::int64_t d = UtcMs(2024, 3, 20) / kDayMs;
    const std::vector<SCase> cases = {
        {0, 0, 0},
        {kDayMs - 1, 0, 0},
        {kDayMs, 0, 1},
        {-1, 0, -1}, // before the epoch: floor, not truncation
        {-kDayMs, 0, -1},
        {-kDayMs - 1, 0, -2},
        {0, -1, -1},
        {UtcMs(2024, 3, 20, 23, 30), 0, d},
        {UtcMs(2024, 3, 20, 23, 30), 3600, d + 1},
        {UtcMs(2024, 3, 20, 0, 30), -3600, d - 1},
        {UtcMs(2024, 3, 20, 12), 14 * 3600, d + 1},
        {UtcMs(2024, 3, 20, 12), -12 * 3600, d},
        {UtcMs(2024, 3, 20, 11, 59), -12 * 3600, d - 1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(record::LocalDay(c.ms, c.offset), c.day) << c.ms << " at " << c.offset;
}

TEST(StatisticsQuery, StreakIsTheRunOfDaysEndingTodayOrYesterday) {
    struct SCase {
        std::vector<std::int64_t> days;
        int streak;
    };
    // An arbitrary day number standing for today.
    const std::int64_t t = 19800;
    const std::vector<SCase> cases = {
        {{}, 0},
        {{t}, 1},
        {{t, t, t}, 1},
        {{t - 1}, 1}, // today not practised yet: yesterday's run still stands
        {{t - 2}, 0},
        {{t - 2, t - 1, t}, 3},
        {{t, t - 2, t - 1, t - 1}, 3},
        {{t - 3, t - 1, t}, 2}, // a gap ends the run
        {{t - 4, t - 3, t - 2}, 0},
        {{t - 5, t - 4, t - 3, t - 2, t - 1}, 5},
        {{t + 1}, 1}, // further east than now: counts as today
        {{t + 1, t - 1}, 2},
    };
    for (const SCase& c : cases) {
        std::string days;
        for (auto day : c.days)
            days += std::to_string(day - t) + " ";
        EXPECT_EQ(record::Streak(c.days, t), c.streak) << "days " << days;
    }
}

TEST(StatisticsQuery, StreakCountsTheLearnersLocalDaysAcrossMidnightAndTimeZones) {
    struct SQuizAt {
        std::int64_t at;
        int offset;
    };
    struct SCase {
        const char* what;
        std::vector<SQuizAt> quizzes;
        std::int64_t now;
        int nowOffset;
        int streak;
    };
    const int plus1 = 3600;
    const int plus2 = 2 * 3600;
    const int minus5 = -5 * 3600;
    const std::vector<SCase> cases = {
        {"23:30 and 00:30 local are two days",
         {{UtcMs(2024, 3, 18, 22, 30), plus1}, {UtcMs(2024, 3, 18, 23, 30), plus1}},
         UtcMs(2024, 3, 19, 11),
         plus1,
         2},
        {"the same two moments in UTC are one day",
         {{UtcMs(2024, 3, 18, 22, 30), 0}, {UtcMs(2024, 3, 18, 23, 30), 0}},
         UtcMs(2024, 3, 19, 11),
         0,
         1},
        {"east of UTC, a late quiz falls on the next day and leaves a gap",
         {{UtcMs(2024, 3, 17, 12), plus2}, {UtcMs(2024, 3, 18, 23), plus2}},
         UtcMs(2024, 3, 19, 0),
         plus2,
         1},
        {"west of UTC, the same moment is the day after the first",
         {{UtcMs(2024, 3, 17, 12), minus5}, {UtcMs(2024, 3, 18, 23), minus5}},
         UtcMs(2024, 3, 19, 0),
         minus5,
         2},
        {"today is the learner's day now, not UTC's",
         {{UtcMs(2024, 3, 18, 12), 0}},
         UtcMs(2024, 3, 20, 3),
         minus5, // still the 19th there: yesterday was practised
         1},
        {"a gap of a day breaks the streak",
         {{UtcMs(2024, 3, 15, 12), 0}, {UtcMs(2024, 3, 16, 12), 0}, {UtcMs(2024, 3, 18, 12), 0}},
         UtcMs(2024, 3, 19, 12),
         0,
         1},
        {"no practice today or yesterday",
         {{UtcMs(2024, 3, 16, 12), 0}, {UtcMs(2024, 3, 17, 12), 0}},
         UtcMs(2024, 3, 19, 12),
         0,
         0},
    };
    for (const SCase& c : cases) {
        CRecordBuilder b;
        for (const SQuizAt& q : c.quizzes) {
            // Each quiz keeps its own UTC offset, while "today" comes from the filter's offset in
            // AllOf(c.now, c.nowOffset).
            const auto id = b.Quiz({q.at, 0, 1, q.offset});
            b.Ask(id, {60}, {60}, q.at + kMinuteMs);
        }
        CStatisticsQuery query(b.Path());
        EXPECT_EQ(query.Totals(AllOf(c.now, c.nowOffset)).streakDays, c.streak) << c.what;
    }
}

TEST(StatisticsQuery, StreakFollowsLevelAndModeButNotTheDateRange) {
    CRecordBuilder b;
    // Level 0 every day for ten days up to yesterday, level 1 today.
    for (int ago = 1; ago <= 10; ++ago) {
        const auto id = b.Quiz({kNow - ago * kDayMs, 0});
        b.Ask(id, {60}, {60}, kNow - ago * kDayMs + kMinuteMs);
    }
    // The only mode 0 quiz: the level 0 quizzes above are not mode 0, as the mode 0 case expecting
    // one quiz shows.
    const auto today = b.Quiz({kNow - kHourMs, 1, 0});
    b.Ask(today, {60}, {60}, kNow - kHourMs + kMinuteMs);
    // Started but never answered: not a day practised.
    const auto idle = b.Quiz({kNow - 12 * kDayMs, 0});
    b.Question(idle, {60});

    CStatisticsQuery query(b.Path());
    struct SCase {
        std::optional<int> level;
        std::optional<int> mode;
        DateRange range;
        int quizzes;
        int streak;
    };
    // Last7Days includes the quiz exactly 7 days ago, so the counts are 7 level 0 quizzes plus
    // today's, 8. The streak stays 11, or 10 for level 0, because the range does not apply to it.
    const std::vector<SCase> cases = {
        {{}, {}, DateRange::All, 11, 11}, {{}, {}, DateRange::Last7Days, 8, 11},
        {0, {}, DateRange::All, 10, 10},  {0, {}, DateRange::Last7Days, 7, 10},
        {1, {}, DateRange::All, 1, 1},    {{}, 0, DateRange::Last30Days, 1, 1},
        {2, {}, DateRange::All, 0, 0},
    };
    for (const SCase& c : cases) {
        SFilter filter = AllOf();
        filter.level = c.level;
        filter.mode = c.mode;
        filter.range = c.range;
        const record::STotals totals = query.Totals(filter);
        EXPECT_EQ(totals.quizzes, c.quizzes) << c.level.value_or(-1) << " " << int(c.range);
        EXPECT_EQ(totals.streakDays, c.streak) << c.level.value_or(-1) << " " << int(c.range);
    }
}

TEST(StatisticsQuery, RollingMeanAveragesTheLastValues) {
    struct SCase {
        std::vector<double> values;
        std::size_t window;
        std::vector<double> means;
    };
    // Each mean covers the current value and up to window - 1 values before it. With window 3,
    // index 3 is (0.4 + 0.6 + 0.8) / 3 = 0.6, and index 1 has only two values, (0.2 + 0.4) / 2 =
    // 0.3.
    const std::vector<SCase> cases = {
        {{}, 5, {}},
        {{1.0}, 5, {1.0}},
        {{1.0, 0.0, 0.5}, 1, {1.0, 0.0, 0.5}},
        {{1.0, 0.0, 0.5, 0.5}, 2, {1.0, 0.5, 0.25, 0.5}},
        {{0.2, 0.4, 0.6, 0.8, 1.0, 0.0}, 3, {0.2, 0.3, 0.4, 0.6, 0.8, 0.6}},
        {{1.0, 0.0}, 0, {1.0, 0.0}}, // no window: each value alone
    };
    for (const SCase& c : cases) {
        const std::vector<double> got = record::RollingMean(c.values, c.window);
        // The output always has one mean per input value, including for an empty input.
        ASSERT_EQ(got.size(), c.means.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.means[i], 1e-12) << "window " << c.window << " at " << i;
    }
}
