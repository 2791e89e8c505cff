#pragma once
// The arithmetic of the score line: the factor that retries and replays cost, the press
// ratio, the verdict message draw and the line itself.

#include <cstddef>
#include <string>
#include <vector>

namespace quiz {

// F(k): the credit left after k retries (accuracy) or k replays (efficiency). F(0) = 1, each
// further one multiplies by (10 - i) / (12 - i); from 11 on it is 0.
double ScoreFactor(unsigned k);

// 1 while the presses are at most twice the question's notes, else (2 x notes) / presses.
double PressRatio(unsigned keyPresses, std::size_t notes);

// Efficiency of one question: the mean of its press ratio and its replay factor.
double EfficiencyEntry(unsigned keyPresses, std::size_t notes, unsigned replays);

// The plain mean; 1 for no entries, as a test that has asked nothing has lost nothing.
double Mean(const std::vector<double>& entries);

// Index 0 to 9 of the feedback message for a draw 0 to 32767.
int MessageIndex(int draw);

// "Score: s/q  Accuracy: a  Efficiency: e" with both figures as percentages, two decimals.
std::string FormatScoreLine(int score, int questions, double accuracy, double efficiency);

} // namespace quiz
