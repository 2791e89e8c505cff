#pragma once
// The colours of the piano map: a note's first-try accuracy from red (never right) through
// amber to green (always right). Plain C++, colours as the piano stores them (red in the
// low byte).

#include <cstdint>

namespace stats {

// 0..1; values outside are taken as the nearest end.
std::uint32_t AccuracyColor(double accuracy);

// The mark drawn on a key played in place of the selected note, and the bar under the
// selected key: both apart from every accuracy colour and from the keys' own white and black.
std::uint32_t ConfusionMarkColor();
std::uint32_t SelectionColor();

} // namespace stats
