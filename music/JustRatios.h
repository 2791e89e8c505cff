#pragma once
// Just intonation above a Sa: the ratio of each of the twelve svaras to Sa. One table, read
// by the built-in synthesizer when it retunes and by the judge of sung notes when it hears.

#include <array>
#include <cmath>

namespace music {

struct SJustRatio {
    int numerator;
    int denominator;
};

// S R1 R2 G2 G3 M1 M2 P D1 D2 N2 N3: the ratio of the svara k semitones above Sa.
inline constexpr std::array<SJustRatio, 12> kJustRatios{{{1, 1},
                                                         {16, 15},
                                                         {9, 8},
                                                         {6, 5},
                                                         {5, 4},
                                                         {4, 3},
                                                         {45, 32},
                                                         {3, 2},
                                                         {8, 5},
                                                         {5, 3},
                                                         {9, 5},
                                                         {15, 8}}};

// Cents from equal temperament of the svara k semitones above Sa (0..11): the just major
// third G3 is about 14 cents flat, Pa about 2 cents sharp.
inline double JustCentsFromEqual(int k) {
    const int step = ((k % 12) + 12) % 12;
    const SJustRatio r = kJustRatios[static_cast<std::size_t>(step)];
    return 1200.0 * std::log2(double(r.numerator) / r.denominator) - 100.0 * step;
}

} // namespace music
