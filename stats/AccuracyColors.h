#pragma once
// The colours of the piano map: a note's first-try accuracy in five bands, from dark blue
// (rarely right) to yellow (nearly always right), each band lighter than the one before, so
// the order still reads with any common colour-vision deficiency. Plain C++, colours as the
// piano stores them (red in the low byte).

#include <cstdint>

namespace stats {

constexpr int kAccuracyBands = 5;

// The band of an accuracy 0..1: 0 below 20 %, 1 from 20 % ... 4 from 80 %. Values outside
// are taken as the nearest end.
int AccuracyBand(double accuracy);
// The lowest accuracy of a band, in percent (0, 20, 40, 60, 80).
int BandLowestPercent(int band);

std::uint32_t BandColor(int band);
std::uint32_t AccuracyColor(double accuracy);

// The colour of text painted on a fill: black on light fills, white on dark ones, whichever
// contrasts more.
std::uint32_t TextColorOn(std::uint32_t fill);
// The contrast ratio of two colours as the web's accessibility guidelines define it (1..21).
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// The mark drawn on a key played in place of the selected note, and the bar under the
// selected key: both apart from every accuracy colour and from the keys' own white and black.
std::uint32_t ConfusionMarkColor();
std::uint32_t SelectionColor();

} // namespace stats
