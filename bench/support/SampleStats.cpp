/*
 * Order statistics over the stored values. Each call copies and sorts them, so the series keeps
 * its insertion order, and an empty series throws std::logic_error.
 */
#include "SampleStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace bench {

double CSampleStats::Median() const {
    if (m_values.empty())
        throw std::logic_error("median of no values");
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double CSampleStats::Percentile(double percent) const {
    if (m_values.empty())
        throw std::logic_error("percentile of no values");
    std::vector<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(sorted.size())));
    // A rank below 1 (p of 0) clamps to the smallest value, and one above the count clamps to the
    // largest. For example, p90 of 20 values gives rank 18, index 17.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::string CSampleStats::Summary(const char* unit, int decimals) const {
    char text[128];
    std::snprintf(text, sizeof text, "median %7.*f %s   p90 %7.*f %s", decimals, Median(), unit,
                  decimals, Percentile(90), unit);
    return text;
}

} // namespace bench
