// The Intonation figures and the checks of Sa, read for the Statistics window.
#include "StatisticsQuery.h"

#include "FigureSums.h"
#include "ReadOnlyRecord.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace record {

namespace {

// The first version with sung notes.
constexpr int kSungFrom = 7;

struct SSungSums {
    int sung = 0;
    double cents = 0.0;
    double squares = 0.0;
};
using SungSums = std::map<int, SSungSums>; // by target note

// Adds the rows of "SELECT note, count, sum, sum of squares" to the sums.
void AddSungRows(QSqlQuery& query, SungSums& sums) {
    while (query.next()) {
        SSungSums& s = sums[query.value(0).toInt()];
        s.sung += query.value(1).toInt();
        s.cents += query.value(2).toDouble();
        s.squares += query.value(3).toDouble();
    }
}

std::vector<SIntonationFigures> IntonationOf(const SungSums& sums) {
    std::vector<SIntonationFigures> figures;
    for (const auto& [note, s] : sums) {
        if (s.sung <= 0)
            continue;
        const double mean = s.cents / s.sung;
        // Rounding can leave the variance of equal offsets a hair below zero.
        const double variance = std::max(0.0, s.squares / s.sung - mean * mean);
        figures.push_back({note, s.sung, mean, std::sqrt(variance)});
    }
    return figures;
}

// From the quizzes kept (by their start for a date range) inward, each step a lookup by key:
// left to itself SQLite starts from the sung notes of every year (seconds on a record of
// years for the part of a day a range cuts).
QString SungFromAnswers(const SCondition& where) {
    return "SELECT n.target, count(*), total(n.cents), total(n.cents * n.cents)"
           " FROM quizzes q CROSS JOIN questions qu CROSS JOIN attempts a"
           " CROSS JOIN sung_notes n"
           " WHERE qu.quiz_id = q.id AND a.question_id = qu.id AND n.attempt_id = a.id AND " +
           where.Sql() + " GROUP BY n.target";
}

} // namespace

bool CStatisticsQuery::CanReadSung() const {
    return CanRead() && m_record->Version() >= kSungFrom;
}

std::vector<SIntonationFigures> CStatisticsQuery::Intonation(const SFilter& filter) {
    if (!CanReadSung())
        return {};
    QSqlDatabase db = m_record->Database();
    SungSums sums;
    const SSpan span = SpanOf(filter);
    QSqlQuery query(db);
    if (m_source == Source::Answers) {
        const SCondition where = QuizCondition(filter);
        if (!Run(query, SungFromAnswers(where), where.values))
            return {};
        AddSungRows(query, sums);
    } else {
        const SSummary summary = SummaryOf("sung", filter);
        if (!Run(query,
                 "SELECT s.note, sum(s.sung), total(s.cents), total(s.cents_squared) FROM " +
                     summary.table + " s WHERE " + summary.where.Sql() + " GROUP BY s.note",
                 summary.where.values))
            return {};
        AddSungRows(query, sums);
        if (!query.lastError().isValid() && !span.all && span.CutsADay()) {
            // The part of the first day the range cuts: from the sung notes themselves.
            const SCondition where = QuizCondition(filter, span.FirstDayMs());
            if (!Run(query, SungFromAnswers(where), where.values))
                return {};
            AddSungRows(query, sums);
        }
    }
    if (query.lastError().isValid())
        return Failed(query.lastError()), std::vector<SIntonationFigures>{};
    return IntonationOf(sums);
}

std::vector<SSaCheck> CStatisticsQuery::SaChecks(const SFilter& filter) {
    std::vector<SSaCheck> checks;
    if (!CanReadSung())
        return checks;
    const SSpan span = SpanOf(filter);
    QSqlQuery query(m_record->Database());
    if (!Run(query,
             "SELECT checked_at, utc_offset, sa, mean_cents, spread_cents, drift_cents,"
             " duration_ms FROM sa_checks WHERE checked_at >= ? ORDER BY checked_at, id",
             {qint64(span.all ? std::numeric_limits<std::int64_t>::min() : span.from)}))
        return checks;
    while (query.next())
        checks.push_back({query.value(0).toLongLong(), query.value(1).toInt(),
                          query.value(2).toInt(), query.value(3).toDouble(),
                          query.value(4).toDouble(), query.value(5).toDouble(),
                          query.value(6).toInt()});
    if (query.lastError().isValid())
        return Failed(query.lastError()), std::vector<SSaCheck>{};
    return checks;
}

} // namespace record
