#include "stats/AccuracyColors.h"

#include "piano/PianoTypes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stats {

namespace {

// After the cividis map: blue to yellow through grey, lightness (CIE L*) about 20, 37, 52,
// 71 and 89. Red against green is the difference most learners with a colour-vision
// deficiency lose; lightness and blue against yellow are kept by most, and lightness alone
// still orders the bands for the few who lose blue against yellow. Bands rather than a
// continuous scale: five steps far apart can be told from each other and named.
constexpr std::array<std::uint32_t, kAccuracyBands> kBands = {
    piano::Rgb(0, 45, 110),    piano::Rgb(70, 85, 125),  piano::Rgb(125, 125, 120),
    piano::Rgb(190, 175, 105), piano::Rgb(250, 225, 60),
};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t color) {
    return 0.2126 * Linear(piano::RedOf(color)) + 0.7152 * Linear(piano::GreenOf(color)) +
           0.0722 * Linear(piano::BlueOf(color));
}

} // namespace

int AccuracyBand(double accuracy) {
    if (std::isnan(accuracy))
        return 0;
    // The small allowance keeps 3 of 5 (0.6 in binary) in the band of 60 %.
    const int band = static_cast<int>(std::floor(accuracy * kAccuracyBands + 1e-9));
    return std::clamp(band, 0, kAccuracyBands - 1);
}

int BandLowestPercent(int band) {
    return std::clamp(band, 0, kAccuracyBands - 1) * 100 / kAccuracyBands;
}

std::uint32_t BandColor(int band) {
    return kBands[std::size_t(std::clamp(band, 0, kAccuracyBands - 1))];
}

std::uint32_t AccuracyColor(double accuracy) {
    return BandColor(AccuracyBand(accuracy));
}

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::uint32_t TextColorOn(std::uint32_t fill) {
    const std::uint32_t black = piano::Rgb(0, 0, 0);
    const std::uint32_t white = piano::Rgb(255, 255, 255);
    return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

std::uint32_t ConfusionMarkColor() {
    // Vermilion: no band is orange, and the mark's white ring and round shape set it apart
    // where a deficiency brings its colour near the yellow.
    return piano::Rgb(213, 94, 0);
}

std::uint32_t SelectionColor() {
    return piano::Rgb(200, 0, 160);
}

} // namespace stats
