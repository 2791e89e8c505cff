#pragma once
// What the Statistics window's figures are summed from, whichever rows they are read from
// (the summaries kept as answers are written, or the answers themselves), and the figures
// made of them. Also the conditions a filter puts on those rows.

#include "StatisticsQuery.h"

#include <QStringList>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace record {

inline constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

struct SNoteSums {
    int asked = 0;
    int right = 0;
    int timed = 0; // first tries with a time
    double seconds = 0.0;
};
using NoteSums = std::array<SNoteSums, 128>; // by note

using ConfusionSums = std::map<int, int>; // note played: times

struct SScaleSums {
    int asked = 0;
    int right = 0;
    int timed = 0;
    double seconds = 0.0;
    std::map<QString, int> instead; // chosen in its place: times
};
using ScaleSums = std::map<std::pair<int, QString>, SScaleSums>; // by mode, name

// A condition on rows, with the values bound to its placeholders in order.
struct SCondition {
    QStringList terms;
    QVariantList values;
    bool All() const { return terms.isEmpty(); }
    QString Sql() const { return All() ? QStringLiteral("1") : terms.join(" AND "); }
    void Add(const QString& term) { terms << term; }
    void Add(const QString& term, const QVariant& value) {
        terms << term;
        values << value;
    }
};

// The level, naming mode, drill and Scale / Raga filters on the columns of `table` (a quiz
// "q" or a summary row "s": they name those columns alike). Not the date range.
SCondition FilterCondition(const SFilter& filter, const QString& table);

// The quizzes a date range keeps: those started at `from` or later. The whole UTC days from
// `firstDay` on are read from the daily summaries, the quizzes started before that day (in the
// part of a day the range cuts) from the answers.
struct SSpan {
    bool all = true; // no range: every quiz
    std::int64_t from = 0;
    std::int64_t firstDay = 0;
    std::int64_t FirstDayMs() const { return firstDay * kDayMs; }
    bool CutsADay() const { return from < FirstDayMs(); }
};
SSpan SpanOf(const SFilter& filter);

// The quizzes a filter keeps, date range included, as a condition on the quiz "q"; `to`
// ends the span early (the part of a day read from the answers).
SCondition QuizCondition(const SFilter& filter, std::optional<std::int64_t> to = {});

// The summary rows "s" a filter keeps, of the `_totals` table or (with a date range) of the
// whole days of the `_days` table.
struct SSummary {
    QString table;
    SCondition where;
};
SSummary SummaryOf(const QString& name, const SFilter& filter);

std::vector<SNoteFigures> NoteFiguresOf(const NoteSums& sums);
std::vector<SConfusion> ConfusionsOf(const ConfusionSums& sums);
std::vector<SScaleFigures> ScaleFiguresOf(const ScaleSums& sums);

} // namespace record
