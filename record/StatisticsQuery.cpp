/*
 * Answers the Statistics window's reads from a read-only record on a connection of its own. Each
 * read first checks CanRead, then prepares and runs its SQL through Run, which records any failure
 * as the record's Problem through Failed. With Source::Answers the figures are summed from every
 * answer. With Source::Summaries they come from the summary tables, and when the date range cuts a
 * day, that day's part is summed from the answers into the same sums. Totals, Progress and
 * ExportCsv read the quiz, question and attempt rows directly. Streak, LocalDay, RollingMean and
 * CsvField are free helpers.
 */
#include "StatisticsQuery.h"

#include "FigureSums.h"
#include "HistoryFigures.h"
#include "ReadOnlyRecord.h"
#include "SqlErrorText.h"

#include <QDateTime>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace record {

namespace {

// A read waits this long for a writer's checkpoint before it gives up.
constexpr int kBusyMs = 200;
// The first version whose answers hold every column the figures read (the scales' names).
constexpr int kAnswersReadFrom = 3;

// The quiz "q" has at least one answer, as the answers themselves tell.
constexpr char kHasAnswers[] = "EXISTS(SELECT 1 FROM questions qu"
                               " JOIN attempts a ON a.question_id = qu.id WHERE qu.quiz_id = q.id)";

// Formats a moment in UTC with milliseconds: 0 gives "1970-01-01T00:00:00.000Z".
QString IsoUtc(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// Each object opens its own CReadOnlyRecord under a fixed connection name, and a read waits at
// most kBusyMs when another connection is busy with the file.
CStatisticsQuery::CStatisticsQuery(const QString& path, Source source)
    : m_record(std::make_unique<CReadOnlyRecord>(path, "harmovo-statistics", kBusyMs)),
      m_source(source) {
    // A record still being brought up to date has no summaries yet: its answers are read.
    if (!m_record->HasTables() && m_record->Version() >= kAnswersReadFrom)
        m_source = Source::Answers;
}

// Defined here rather than in the header because CReadOnlyRecord is only forward-declared there,
// and unique_ptr needs the complete type to delete it.
CStatisticsQuery::~CStatisticsQuery() = default;

bool CStatisticsQuery::IsOpen() const {
    return m_record->IsOpen();
}

QString CStatisticsQuery::Problem() const {
    return m_record->Problem();
}

void CStatisticsQuery::Interrupt() {
    m_record->Interrupt();
}

// Always returns false, so a bool function can return it directly. Functions returning a vector
// use the comma operator, as in return Failed(e), std::vector<...>{}, which records the problem
// and then returns an empty result.
bool CStatisticsQuery::Failed(const QSqlError& error) {
    m_record->SetProblem("the file cannot be read (" + SqlErrorText(error) + ")");
    return false;
}

// Values are bound by position, so their order must match the order of the ? placeholders in sql.
// Forward-only lets the result be walked once with next(). Both failure paths leave their reason
// in Problem.
bool CStatisticsQuery::Run(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return Failed(query.lastError());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Failed(query.lastError());
    return true;
}

// When this is false, every read returns its empty value without running SQL. For example, a
// record of version 2 without tables cannot be read from either source.
bool CStatisticsQuery::CanRead() const {
    return m_record->HasTables() ||
           (m_source == Source::Answers && m_record->Version() >= kAnswersReadFrom);
}

// Summaries test the count kept in the quiz row itself. The answers source asks whether an attempt
// exists for the quiz. Both are conditions on the alias q.
QString CStatisticsQuery::Answered() const {
    return m_source == Source::Summaries ? QStringLiteral("q.answers > 0")
                                         : QString(kHasAnswers);
}

// A failed run, or one that returns no row, also counts as empty. No filter is applied here.
bool CStatisticsQuery::IsEmpty() {
    if (!CanRead())
        return true;
    QSqlQuery query(m_record->Database());
    if (!Run(query, "SELECT EXISTS(SELECT 1 FROM attempts)", {}) || !query.next())
        return true;
    return !query.value(0).toBool();
}

std::vector<SNoteFigures> CStatisticsQuery::NoteFigures(const SFilter& filter) {
    if (!CanRead())
        return {};
    QSqlDatabase db = m_record->Database();
    NoteSums sums{};
    QSqlError failure;
    const SSpan span = SpanOf(filter);
    // The answers source sums every matching answer in one pass, so no split for a partial day is
    // needed.
    if (m_source == Source::Answers) {
        if (!AddNoteSums(db, QuizCondition(filter), sums, &failure))
            return Failed(failure), std::vector<SNoteFigures>{};
        return NoteFiguresOf(sums);
    }
    const SSummary summary = SummaryOf("note", filter);
    QSqlQuery query(db);
    if (!Run(query,
             "SELECT s.note, sum(s.asked), sum(s.right_first), sum(s.timed), total(s.seconds)"
             " FROM " + summary.table + " s WHERE " + summary.where.Sql() + " GROUP BY s.note",
             summary.where.values))
        return {};
    while (query.next()) {
        const int note = query.value(0).toInt();
        // A note outside the range of the sums array is skipped rather than used as an index.
        if (note < 0 || note >= int(sums.size()))
            continue;
        SNoteSums& s = sums[std::size_t(note)];
        s.asked += query.value(1).toInt();
        s.right += query.value(2).toInt();
        s.timed += query.value(3).toInt();
        s.seconds += query.value(4).toDouble();
    }
    // next() reports a failure partway through, such as an interrupt or a busy file, only by
    // returning false, so the error is checked after the loop.
    if (query.lastError().isValid())
        return Failed(query.lastError()), std::vector<SNoteFigures>{};
    // The part of the first day that the range cuts is summed from the answers themselves, with
    // QuizCondition bounded by FirstDayMs, into the same sums.
    if (!span.all && span.CutsADay() &&
        !AddNoteSums(db, QuizCondition(filter, span.FirstDayMs()), sums, &failure))
        return Failed(failure), std::vector<SNoteFigures>{};
    return NoteFiguresOf(sums);
}

std::vector<SConfusion> CStatisticsQuery::Confusions(int note, const SFilter& filter) {
    if (!CanRead())
        return {};
    QSqlDatabase db = m_record->Database();
    ConfusionSums sums;
    QSqlError failure;
    const SSpan span = SpanOf(filter);
    if (m_source == Source::Answers) {
        if (!AddConfusions(db, note, QuizCondition(filter), sums, &failure))
            return Failed(failure), std::vector<SConfusion>{};
        return ConfusionsOf(sums);
    }
    const SSummary summary = SummaryOf("confusion", filter);
    QSqlQuery query(db);
    // The note's value comes first because its ? sits before the summary's own placeholders in the
    // SQL below.
    QVariantList values{note};
    values += summary.where.values;
    if (!Run(query,
             "SELECT s.played, sum(s.times) FROM " + summary.table + " s WHERE s.note = ? AND " +
                 summary.where.Sql() + " GROUP BY s.played",
             values))
        return {};
    while (query.next())
        sums[query.value(0).toInt()] += query.value(1).toInt();
    if (query.lastError().isValid())
        return Failed(query.lastError()), std::vector<SConfusion>{};
    if (!span.all && span.CutsADay() &&
        !AddConfusions(db, note, QuizCondition(filter, span.FirstDayMs()), sums, &failure))
        return Failed(failure), std::vector<SConfusion>{};
    return ConfusionsOf(sums);
}

std::vector<SScaleFigures> CStatisticsQuery::ScaleFigures(const SFilter& filter) {
    if (!CanRead())
        return {};
    QSqlDatabase db = m_record->Database();
    ScaleSums sums;
    QSqlError failure;
    const SSpan span = SpanOf(filter);
    if (m_source == Source::Answers) {
        if (!AddScaleSums(db, QuizCondition(filter), sums, &failure))
            return Failed(failure), std::vector<SScaleFigures>{};
        return ScaleFiguresOf(sums);
    }
    {
        const SSummary summary = SummaryOf("scale", filter);
        QSqlQuery query(db);
        if (!Run(query,
                 "SELECT s.mode, s.name, sum(s.asked), sum(s.right_first), sum(s.timed),"
                 " total(s.seconds) FROM " +
                     summary.table + " s WHERE " + summary.where.Sql() +
                     " GROUP BY s.mode, s.name",
                 summary.where.values))
            return {};
        while (query.next()) {
            SScaleSums& s = sums[{query.value(0).toInt(), query.value(1).toString()}];
            s.asked += query.value(2).toInt();
            s.right += query.value(3).toInt();
            s.timed += query.value(4).toInt();
            s.seconds += query.value(5).toDouble();
        }
        if (query.lastError().isValid())
            return Failed(query.lastError()), std::vector<SScaleFigures>{};
    }
    {
        const SSummary summary = SummaryOf("choice", filter);
        QSqlQuery query(db);
        if (!Run(query,
                 "SELECT s.mode, s.name, s.chosen, sum(s.times) FROM " + summary.table +
                     " s WHERE " + summary.where.Sql() + " GROUP BY s.mode, s.name, s.chosen",
                 summary.where.values))
            return {};
        while (query.next())
            sums[{query.value(0).toInt(), query.value(1).toString()}]
                .instead[query.value(2).toString()] += query.value(3).toInt();
        if (query.lastError().isValid())
            return Failed(query.lastError()), std::vector<SScaleFigures>{};
    }
    // As in NoteFigures, the cut first day comes from the answers and is added to both the figures
    // and the choices through AddScaleSums.
    if (!span.all && span.CutsADay() &&
        !AddScaleSums(db, QuizCondition(filter, span.FirstDayMs()), sums, &failure))
        return Failed(failure), std::vector<SScaleFigures>{};
    return ScaleFiguresOf(sums);
}

std::vector<SQuizPoint> CStatisticsQuery::Progress(const SFilter& filter) {
    std::vector<SQuizPoint> points;
    if (!CanRead())
        return points;
    const SCondition where = QuizCondition(filter);
    QSqlQuery query(m_record->Database());
    const QString sql = "SELECT q.started_at, q.accuracy, q.efficiency FROM quizzes q"
                        " WHERE " +
                        where.Sql() + " AND " + Answered() + " ORDER BY q.started_at, q.id";
    if (!Run(query, sql, where.values))
        return points;
    while (query.next()) {
        SQuizPoint point;
        point.startedAt = query.value(0).toLongLong();
        // A NULL accuracy or efficiency reads as 1.0, the same value SQuizPoint defaults to.
        point.accuracy = query.value(1).isNull() ? 1.0 : query.value(1).toDouble();
        point.efficiency = query.value(2).isNull() ? 1.0 : query.value(2).toDouble();
        points.push_back(point);
    }
    if (query.lastError().isValid())
        return Failed(query.lastError()), std::vector<SQuizPoint>{};
    return points;
}

STotals CStatisticsQuery::Totals(const SFilter& filter) {
    STotals totals;
    if (!CanRead())
        return totals;
    QSqlDatabase db = m_record->Database();
    {
        const SCondition where = QuizCondition(filter);
        QSqlQuery query(db);
        // A quiz never ended (the program closed mid-quiz) lasted until its last answer.
        const QString sql =
            m_source == Source::Summaries
                ? "SELECT count(*), total(q.asked_questions),"
                  " total(coalesce(q.ended_at, q.last_answer_at, q.started_at) - q.started_at)"
                  " FROM quizzes q WHERE " +
                      where.Sql() + " AND " + Answered()
                : "SELECT count(*),"
                  " total((SELECT count(*) FROM questions qu WHERE qu.quiz_id = q.id)),"
                  " total(coalesce(q.ended_at, (SELECT max(a.answered_at) FROM questions qu"
                  " JOIN attempts a ON a.question_id = qu.id WHERE qu.quiz_id = q.id),"
                  " q.started_at) - q.started_at)"
                  " FROM quizzes q WHERE " +
                      where.Sql() + " AND " + Answered();
        // When the run fails or returns no row, totals keep their zeros. On a run failure Problem
        // has already been set.
        if (!Run(query, sql, where.values) || !query.next())
            return totals;
        totals.quizzes = query.value(0).toInt();
        // total() returns a real in SQLite, so the value is read as a whole number before it is
        // narrowed to int.
        totals.questions = int(query.value(1).toLongLong());
        // The sum of durations is truncated toward zero to whole milliseconds. A quiz with no end
        // and no answer time adds 0, because coalesce falls back to started_at.
        totals.practiceMs = std::int64_t(query.value(2).toDouble());
    }
    {
        // The streak is about the days up to today, whatever span the other figures cover:
        // "the last 7 days" must not cut a longer run short. Level and mode still apply.
        // Each local day once (floored before 1970, as LocalDay does): a few rows a year.
        const SCondition where = FilterCondition(filter, "q");
        QSqlQuery query(db);
        const QString local = "(q.started_at + q.utc_offset * 1000)";
        // SQLite's integer division truncates toward zero, so the comparison subtracts 1 when the
        // remainder is negative. A local value of -1 ms gives 0 - 1 = -1, the same day that
        // LocalDay gives.
        const QString sql = "SELECT DISTINCT " + local + " / 86400000 - (" + local +
                            " % 86400000 < 0) FROM quizzes q WHERE " +
                            where.Sql() + " AND " + Answered();
        if (!Run(query, sql, where.values))
            return totals;
        std::vector<std::int64_t> days;
        while (query.next())
            days.push_back(query.value(0).toLongLong());
        if (query.lastError().isValid())
            return Failed(query.lastError()), totals;
        // Today is the learner's local day now, from filter.now and filter.utcOffset, and not the
        // date range's end.
        totals.streakDays = Streak(std::move(days), LocalDay(filter.now, filter.utcOffset));
    }
    return totals;
}

bool CStatisticsQuery::ExportCsv(const QString& file, QString* error, const SCsvNames& names) {
    // An unreadable record fails before any file is created or replaced, and the error is its
    // Problem.
    if (!IsOpen()) {
        *error = Problem();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit. cancelWriting
    // leaves any existing file untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    QTextStream stream(&out);
    stream.setEncoding(QStringConverter::Utf8);
    const QStringList header{"quiz started",
                             "level",
                             "mode",
                             "instrument",
                             "output device",
                             "question",
                             "question notes",
                             "attempt",
                             "answered at",
                             "answer",
                             "right",
                             "replays",
                             "retries",
                             "seconds",
                             "scale or raga asked",
                             "scale or raga chosen",
                             // Named after the codes: the columns before keep their places
                             // for whatever reads them by position.
                             "level name",
                             "naming",
                             "question notes named",
                             "answer named",
                             "sung notes",
                             "sung Hz",
                             "sung cents",
                             "sung ms"};
    // The header row is written even when nothing can be read, so a record without tables exports
    // as a header alone.
    stream << header.join(',') << "\r\n";
    if (CanRead()) {
        QSqlQuery query(m_record->Database());
        // Attempts in the order they were given, which their ids keep without a sort.
        // The sung notes of an attempt come in the order of its key (attempt, position).
        const auto sung = [this](const char* column) {
            return CanReadSung() ? QString(", (SELECT group_concat(%1, ' ') FROM sung_notes s"
                                           " WHERE s.attempt_id = a.id)")
                                       .arg(column)
                                 : QString(", NULL");
        };
        const QString sql = "SELECT q.started_at, q.level, q.mode, q.instrument, q.output_device,"
                            " qu.number, qu.notes, a.attempt, a.answered_at, a.answer, a.right,"
                            " a.replays, a.retries, a.seconds, qu.name, a.answer_name" +
                            sung("s.target") + sung("printf('%.2f', s.median_hz)") +
                            sung("printf('%.1f', s.cents)") + sung("s.duration_ms") +
                            " FROM attempts a"
                            " JOIN questions qu ON qu.id = a.question_id"
                            " JOIN quizzes q ON q.id = qu.quiz_id"
                            " ORDER BY a.id";
        if (!Run(query, sql, {})) {
            *error = Problem();
            out.cancelWriting();
            return false;
        }
        while (query.next()) {
            const QVariant seconds = query.value(13);
            // Fields follow the header: the 16 coded columns first. right becomes 1 or 0, and
            // seconds is empty when NULL or otherwise given to three places, so 2.5 gives "2.500".
            stream << IsoUtc(query.value(0).toLongLong()) << ',' << query.value(1).toInt() << ','
                   << query.value(2).toInt() << ',' << query.value(3).toInt() << ','
                   << CsvField(query.value(4).toString()) << ',' << query.value(5).toInt() << ','
                   << CsvField(query.value(6).toString()) << ',' << query.value(7).toInt() << ','
                   << IsoUtc(query.value(8).toLongLong()) << ','
                   << CsvField(query.value(9).toString()) << ','
                   << (query.value(10).toInt() != 0 ? '1' : '0') << ',' << query.value(11).toInt()
                   << ',' << query.value(12).toInt() << ','
                   << (seconds.isNull() ? QString() : QString::number(seconds.toDouble(), 'f', 3))
                   << ',' << CsvField(query.value(14).toString()) << ','
                   << CsvField(query.value(15).toString());
            const int level = query.value(1).toInt();
            const int mode = query.value(2).toInt();
            // The four named columns come next. An empty function leaves its field empty. Question
            // notes (column 6) and the answer (column 9) are parsed and then spelt in the quiz's
            // mode.
            stream << ',' << CsvField(names.level ? names.level(level) : QString()) << ','
                   << CsvField(names.naming ? names.naming(mode) : QString()) << ','
                   << CsvField(names.notes ? names.notes(mode, ParseNotes(query.value(6).toString()))
                                           : QString())
                   << ','
                   << CsvField(names.notes ? names.notes(mode, ParseNotes(query.value(9).toString()))
                                           : QString());
            // The four sung lists are written as read, empty when NULL, without CsvField.
            for (int column = 16; column < 20; ++column)
                stream << ',' << query.value(column).toString();
            stream << "\r\n";
        }
        // A failure partway through sets Problem, and the partial file is discarded so no export
        // is left half written.
        if (query.lastError().isValid()) {
            Failed(query.lastError());
            *error = Problem();
            out.cancelWriting();
            return false;
        }
    }
    // Flushing before commit pushes the stream's buffered text into the QSaveFile. A bad stream
    // status means a write failed, and the file is then not committed.
    stream.flush();
    if (stream.status() != QTextStream::Ok || !out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

// Worked example: with today 100 and days {98, 99, 101, 99}, clamping gives {98, 99, 100, 99}.
// Sorting and removing duplicates gives {98, 99, 100}, whose last day is today, so the streak is
// 3. If the newest day were 98, it would be 0.
int Streak(std::vector<std::int64_t> days, std::int64_t today) {
    // A day after today is a quiz taken further east than the learner is now: it was today
    // or earlier for them, so it counts as today.
    for (std::int64_t& day : days)
        day = std::min(day, today);
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    if (days.empty() || days.back() < today - 1)
        return 0;
    int streak = 1;
    // Walks back from the newest day while each earlier day is exactly one before the next.
    for (std::size_t i = days.size() - 1; i > 0 && days[i - 1] == days[i] - 1; --i)
        ++streak;
    return streak;
}

// C++ division truncates toward zero, so a negative remainder means the moment lies in the day
// before: a local value of -1 ms gives 0 with remainder -1, corrected to day -1. The UTC offset is
// in seconds, so an offset of 19800 adds 19,800,000 ms.
std::int64_t LocalDay(std::int64_t msUtc, int utcOffset) {
    const std::int64_t local = msUtc + std::int64_t(utcOffset) * 1000;
    std::int64_t day = local / kDayMs;
    if (local % kDayMs < 0)
        --day;
    return day;
}

std::vector<double> RollingMean(const std::vector<double>& values, std::size_t window) {
    std::vector<double> means;
    means.reserve(values.size());
    // A window of 0 is treated as 1, so each mean is the value itself.
    if (window == 0)
        window = 1;
    // Summed afresh for each point: the window is short, and no rounding error carries over.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Near the start the window is shorter. With values {2, 4, 6} and a window of 2, the means
        // are {2, 3, 5}.
        const std::size_t first = i + 1 >= window ? i + 1 - window : 0;
        double sum = 0.0;
        for (std::size_t j = first; j <= i; ++j)
            sum += values[j];
        means.push_back(sum / double(i + 1 - first));
    }
    return means;
}

// Text with no comma, quote, CR or LF comes back unchanged. Otherwise quotes are doubled and the
// whole is quoted, so a,"b becomes "a,""b".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return '"' + quoted + '"';
}

} // namespace record
