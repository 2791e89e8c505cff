#include "Score.h"

#include <charconv>
#include <numeric>
#include <system_error>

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

namespace {

// The line is shown and stored as text and read on any system, so its figures are written
// without the C library's locale: always a decimal point, rounded as "%0.2f" rounds.
void AppendNumber(std::string& line, int value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    line.append(text, end);
}

void AppendPercentage(std::string& line, double fraction) {
    char text[400]; // room for any double in fixed notation
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, fraction * 100.0, std::chars_format::fixed, 2);
    if (error == std::errc())
        line.append(text, end);
}

} // namespace

std::string FormatScoreLine(int score, int questions, double accuracy, double efficiency) {
    std::string line = "Score: ";
    AppendNumber(line, score);
    line += '/';
    AppendNumber(line, questions);
    line += "  Accuracy: ";
    AppendPercentage(line, accuracy);
    line += "  Efficiency: ";
    AppendPercentage(line, efficiency);
    return line;
}

} // namespace quiz
