#pragma once
// Median and percentiles of one series of measurements (in any unit).

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

class CSampleStats {
public:
    void Add(double value) { m_values.push_back(value); }
    std::size_t Count() const { return m_values.size(); }
    bool Empty() const { return m_values.empty(); }

    // The middle value (the mean of the two middle ones for an even count).
    double Median() const;
    // The nearest-rank percentile: the smallest value with at least p% of the values at or
    // below it (p90 of 20 values is the 18th smallest).
    double Percentile(double percent) const;
    // "median 12.3 ms  p90 45.6 ms" with the given unit and decimals.
    std::string Summary(const char* unit, int decimals = 1) const;

private:
    std::vector<double> m_values;
};

} // namespace bench
