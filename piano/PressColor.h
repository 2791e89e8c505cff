#pragma once
// The colour a pressed key is filled with: the learner's note colour, unless it is so close
// to the key's own colour that the press could not be seen (white on a white key, black on a
// black one). Then the same hue is drawn darker on a light key, lighter on a dark one, just
// enough to stand out. Only the painting changes; the chosen colour is kept as chosen.

#include <cstdint>

namespace piano {

// How far apart (CIE76 colour difference in L*a*b*) a pressed key's fill and the key's own
// colour must be: below it a press reads as faint or invisible.
inline constexpr double kMinPressContrast = 40.0;

// Both colours packed red in the low byte.
std::uint32_t VisiblePressColor(std::uint32_t color, std::uint32_t keyColor);

// The CIE76 difference of two packed colours (sRGB, D65 white).
double ColorDifference(std::uint32_t a, std::uint32_t b);

} // namespace piano
