#include "Score.h"

#include <cstdio>
#include <numeric>

namespace quiz {

double ScoreFactor(unsigned k) {
    // The product reaches 0 at its eleventh factor and would divide by zero at its
    // thirteenth; every k from 11 on has no credit left.
    if (k >= 11)
        return 0.0;
    double factor = 1.0;
    for (unsigned i = 0; i < k; ++i)
        factor *= static_cast<double>(10 - i) / static_cast<double>(12 - i);
    return factor;
}

double PressRatio(unsigned keyPresses, std::size_t notes) {
    const double allowed = 2.0 * static_cast<double>(notes);
    if (static_cast<double>(keyPresses) > allowed)
        return allowed / static_cast<double>(keyPresses);
    return 1.0;
}

double EfficiencyEntry(unsigned keyPresses, std::size_t notes, unsigned replays) {
    return (PressRatio(keyPresses, notes) + ScoreFactor(replays)) / 2.0;
}

double Mean(const std::vector<double>& entries) {
    if (entries.empty())
        return 1.0;
    return std::accumulate(entries.begin(), entries.end(), 0.0) /
           static_cast<double>(entries.size());
}

int MessageIndex(int draw) {
    return draw * 10 / 32768;
}

std::string FormatScoreLine(int score, int questions, double accuracy, double efficiency) {
    char line[128];
    std::snprintf(line, sizeof line, "Score: %d/%d  Accuracy: %0.2f  Efficiency: %0.2f", score,
                  questions, accuracy * 100.0, efficiency * 100.0);
    return line;
}

} // namespace quiz
