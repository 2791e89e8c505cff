/*
 * Builds cent offsets by laying the svara ratios onto the pitch classes from Sa.
 */
#include "JustIntonation.h"

#include <cmath>

namespace midi {

std::array<double, 12> CJustIntonation::CentOffsets(int sa) {
    // Negatives wrap too: sa = -1 gives 11.
    const int tonic = ((sa % 12) + 12) % 12;
    std::array<double, 12> offsets{};
    for (int k = 0; k < 12; ++k) {
        const double ratio = double(kRatios[k].numerator) / kRatios[k].denominator;
        offsets[(tonic + k) % 12] = 1200.0 * std::log2(ratio) - 100.0 * k;
    }
    return offsets;
}

} // namespace midi
