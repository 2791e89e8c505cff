#pragma once
// Just intonation above a Sa: the twelve svaras' ratios, and the offset in cents from equal
// temperament that each pitch class gets when the scale is built on a given Sa.

#include "music/JustRatios.h"

#include <array>

namespace midi {

class CJustIntonation {
public:
    using SRatio = music::SJustRatio;

    // S R1 R2 G2 G3 M1 M2 P D1 D2 N2 N3: the ratio of the svara k semitones above Sa.
    static constexpr std::array<SRatio, 12> kRatios = music::kJustRatios;

    // Cents from equal temperament of each pitch class (0 = C) when Sa is pitch class sa
    // (taken modulo 12): Sa keeps its equal-tempered pitch, the svara k semitones above it
    // gets 1200 log2(ratio k) - 100 k.
    static std::array<double, 12> CentOffsets(int sa);
};

} // namespace midi
