#include "stats/AccuracyColors.h"

#include "piano/PianoTypes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stats {

namespace {

struct SStop {
    double at;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Amber in the middle rather than a muddy mix of red and green: half right reads as "not
// yet", not as failure.
constexpr std::array<SStop, 3> kStops{{
    {0.0, 214, 39, 40},
    {0.5, 245, 166, 35},
    {1.0, 44, 160, 44},
}};

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, double t) {
    return static_cast<std::uint8_t>(std::lround(from + (to - from) * t));
}

} // namespace

std::uint32_t AccuracyColor(double accuracy) {
    const double a = std::isnan(accuracy) ? 0.0 : std::clamp(accuracy, 0.0, 1.0);
    std::size_t i = 0;
    while (i + 2 < kStops.size() && a > kStops[i + 1].at)
        ++i;
    const SStop& lo = kStops[i];
    const SStop& hi = kStops[i + 1];
    const double t = (a - lo.at) / (hi.at - lo.at);
    return piano::Rgb(Mix(lo.red, hi.red, t), Mix(lo.green, hi.green, t), Mix(lo.blue, hi.blue, t));
}

std::uint32_t ConfusionMarkColor() {
    return piano::Rgb(106, 27, 154);
}

std::uint32_t SelectionColor() {
    return piano::Rgb(21, 101, 192);
}

} // namespace stats
