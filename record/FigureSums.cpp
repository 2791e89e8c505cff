/*
 * Builds SQL conditions and summary-table choices from the statistics filter, and turns summed
 * counts into the figures shown: per note, per confusion and per scale. FilterCondition and SpanOf
 * feed QuizCondition and SummaryOf, while the *Of functions only reshape sums already gathered.
 */
#include "FigureSums.h"

#include "music/Level.h"

#include <algorithm>
#include <functional>

namespace record {

namespace {

// "<column> IN (?, ...)" over the levels for which holds is true, their numbers bound: what a
// level is, is music::Level's to say, not the query's.
void AddLevels(SCondition& condition, const QString& column,
               const std::function<bool(music::Level)>& holds) {
    QStringList marks;
    for (int number = 0; number < music::Level::kCount; ++number) {
        if (holds(music::Level(number))) {
            marks << "?";
            condition.values << number;
        }
    }
    // When no level holds, the term is "0", which no row satisfies.
    condition.terms << (marks.isEmpty() ? QStringLiteral("0")
                                        : column + " IN (" + marks.join(", ") + ")");
}

} // namespace

SCondition FilterCondition(const SFilter& filter, const QString& table) {
    SCondition condition;
    const QString t = table + ".";
    // Level and scalesOnly can both apply, and each adds its own IN term on the same column.
    if (filter.level) {
        const music::Level chosen(*filter.level);
        AddLevels(condition, t + "level", [chosen](music::Level level) { return level == chosen; });
    }
    if (filter.mode)
        condition.Add(t + "mode = ?", *filter.mode);
    if (filter.drillsOnly)
        condition.Add(t + "drill = 1");
    if (filter.scalesOnly)
        AddLevels(condition, t + "level", [](music::Level level) { return level.IsScaleOrRaga(); });
    return condition;
}

SSpan SpanOf(const SFilter& filter) {
    SSpan span;
    if (filter.range == DateRange::All)
        return span;
    span.all = false;
    // Any range other than All and Last7Days is taken as 30 days.
    const int days = filter.range == DateRange::Last7Days ? 7 : 30;
    span.from = filter.now - days * kDayMs;
    // The first day wholly in the range (floored for moments before 1970).
    std::int64_t day = span.from / kDayMs;
    if (span.from % kDayMs < 0)
        --day;
    // A from on a day boundary starts that day, otherwise the next one: from at 2.5 days gives
    // firstDay 3, and from at -0.5 day floors to day -1 and gives firstDay 0.
    span.firstDay = day * kDayMs == span.from ? day : day + 1;
    return span;
}

std::vector<SNoteFigures> NoteFiguresOf(const NoteSums& sums) {
    std::vector<SNoteFigures> figures;
    for (std::size_t note = 0; note < sums.size(); ++note) {
        const SNoteSums& s = sums[note];
        // Notes never asked are left out, and a figure's note is its index in sums.
        if (s.asked == 0)
            continue;
        SNoteFigures f;
        f.note = int(note);
        f.asked = s.asked;
        f.rightFirstTime = s.right;
        // The mean is taken over timed answers only; with none timed, meanSeconds keeps its
        // default.
        if (s.timed > 0)
            f.meanSeconds = s.seconds / s.timed;
        figures.push_back(f);
    }
    return figures;
}

std::vector<SConfusion> ConfusionsOf(const ConfusionSums& sums) {
    std::vector<SConfusion> confusions;
    for (const auto& [played, times] : sums) {
        // Confusions with a count of zero are dropped.
        if (times > 0)
            confusions.push_back({played, times});
    }
    // Most frequent first, then by note (the map's order, kept by the stable sort).
    std::stable_sort(confusions.begin(), confusions.end(),
                     [](const SConfusion& a, const SConfusion& b) { return a.count > b.count; });
    return confusions;
}

std::vector<SScaleFigures> ScaleFiguresOf(const ScaleSums& sums) {
    std::vector<SScaleFigures> figures;
    for (const auto& [key, s] : sums) {
        SScaleFigures f;
        f.mode = key.first;
        f.name = key.second;
        f.asked = s.asked;
        f.rightFirstTime = s.right;
        if (s.timed > 0)
            f.meanSeconds = s.seconds / s.timed;
        // Ties go to the first by name: the map's order.
        for (const auto& [chosen, count] : s.instead) {
            if (count > f.chosenInsteadCount) {
                f.chosenInstead = chosen;
                f.chosenInsteadCount = count;
            }
        }
        figures.push_back(f);
    }
    return figures;
}

SCondition QuizCondition(const SFilter& filter, std::optional<std::int64_t> to) {
    SCondition where = FilterCondition(filter, "q");
    const SSpan span = SpanOf(filter);
    // Quizzes started in [span.from, to): from is inclusive and to is exclusive.
    if (!span.all)
        where.Add("q.started_at >= ?", qint64(span.from));
    if (to)
        where.Add("q.started_at < ?", qint64(*to));
    return where;
}

SSummary SummaryOf(const QString& name, const SFilter& filter) {
    SSummary summary{name + "_totals", FilterCondition(filter, "s")};
    // A dated span reads the per-day table from firstDay on, so a day only partly inside the range
    // is left out; otherwise the totals table is read.
    if (const SSpan span = SpanOf(filter); !span.all) {
        summary.table = name + "_days";
        summary.where.Add("s.day >= ?", qint64(span.firstDay));
    }
    return summary;
}

} // namespace record
