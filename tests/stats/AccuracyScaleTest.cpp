// The map's accuracy bands: their colours, their order seen through simulated colour-vision
// deficiencies, and the contrast of the names painted on them.

#include "stats/AccuracyColors.h"

#include "piano/PianoKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

using piano::BlueOf;
using piano::GreenOf;
using piano::RedOf;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// A named 3×3 matrix that maps linear RGB to what a viewer with that vision sees.
struct SVision {
    const char* name;
    Matrix matrix; // applied to linear RGB
};

// Machado, Oliveira and Fernandes (2009), severity 1.0: what a learner with each deficiency
// sees of a colour, in linear RGB.
const std::vector<SVision> kVisions = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

// Neighbouring bands at least this far apart in CIE 1976 ΔE*ab (about 2.3 is the least a
// viewer notices side by side; 10 is plain at a glance), and lighter by this much L* each.
constexpr double kLeastDeltaE = 12.0;
// Each band's L* must exceed its lower neighbour's by this much. The order then survives as
// lightness even where a deficiency collapses the hues.
constexpr double kLeastLightnessStep = 10.0;

// A colour in CIE L*a*b*: lightness, then the green–red and blue–yellow axes.
struct SLab {
    double l, a, b;
};

// Undoes the sRGB transfer curve for an 8-bit channel. For example, 10 gives c ≈ 0.0392, which is
// at most 0.04045, so the result is c / 12.92 ≈ 0.00304.
double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Linearises the colour, applies the vision matrix, converts to XYZ and then to L*a*b*. The
// matrices have negative entries, so a product can leave [0, 1], and clamping keeps it a
// displayable colour. X and Z are divided by the D65 white point, while Y's white is already 1.
SLab Seen(std::uint32_t color, const Matrix& m) {
    const std::array<double, 3> rgb = {Linear(RedOf(color)), Linear(GreenOf(color)),
                                       Linear(BlueOf(color))};
    std::array<double, 3> seen{};
    for (std::size_t i = 0; i < 3; ++i)
        seen[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    // Linear sRGB to XYZ (D65), then to CIE L*a*b*.
    const double x = (0.4124564 * seen[0] + 0.3575761 * seen[1] + 0.1804375 * seen[2]) / 0.95047;
    const double y = 0.2126729 * seen[0] + 0.7151522 * seen[1] + 0.0721750 * seen[2];
    const double z = (0.0193339 * seen[0] + 0.1191920 * seen[1] + 0.9503041 * seen[2]) / 1.08883;
    // Cube root above (6/29)³ and a straight line below, which meet at that threshold. The line
    // keeps dark colours from being stretched by the cube root's steep slope near zero.
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    // L* runs from 0 for black, where f(0) = 16/116, to 100 for white, where f(1) = 1.
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

// CIE 1976 ΔE*ab: the straight Euclidean distance between the two points in L*a*b*.
double DeltaE(const SLab& p, const SLab& q) {
    return std::hypot(p.l - q.l, p.a - q.a, p.b - q.b);
}

// Colours are compared as #RRGGBB text, so a failure prints readable values rather than packed
// integers.
std::string Hex(std::uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(color), GreenOf(color), BlueOf(color));
    return text;
}

// The sum of per-channel absolute differences, from 0 for equal colours to 765 for black against
// white.
int Distance(std::uint32_t a, std::uint32_t b) {
    return std::abs(RedOf(a) - RedOf(b)) + std::abs(GreenOf(a) - GreenOf(b)) +
           std::abs(BlueOf(a) - BlueOf(b));
}

} // namespace

// The bands are pinned at their edges. 0.199 stays in band 0 and 0.2 opens band 1, so each lower
// edge belongs to the upper band. Accuracies below 0 fall to band 0, those above 1 rise to band 4,
// and NaN gets band 0.
TEST(AccuracyScale, FiveBandsOfTwentyPercentFromDarkBlueToYellow) {
    struct SCase {
        double accuracy;
        int band;
        std::uint32_t color;
    };
    const std::vector<SCase> cases = {
        {-0.5, 0, piano::Rgb(0, 45, 110)},       {0.0, 0, piano::Rgb(0, 45, 110)},
        {0.199, 0, piano::Rgb(0, 45, 110)},      {0.2, 1, piano::Rgb(70, 85, 125)},
        {1.0 / 3, 1, piano::Rgb(70, 85, 125)},   {0.5, 2, piano::Rgb(125, 125, 120)},
        {3.0 / 5, 3, piano::Rgb(190, 175, 105)}, {0.75, 3, piano::Rgb(190, 175, 105)},
        {4.0 / 5, 4, piano::Rgb(250, 225, 60)},  {1.0, 4, piano::Rgb(250, 225, 60)},
        {7.0, 4, piano::Rgb(250, 225, 60)},      {std::nan(""), 0, piano::Rgb(0, 45, 110)},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(stats::AccuracyBand(c.accuracy), c.band) << c.accuracy;
        EXPECT_EQ(Hex(stats::AccuracyColor(c.accuracy)), Hex(c.color)) << c.accuracy;
    }
    // Both ends fit 20 × band: band 0 starts at 0 and band 4 at 80.
    EXPECT_EQ(stats::BandLowestPercent(0), 0);
    EXPECT_EQ(stats::BandLowestPercent(4), 80);
}

// Each band's colour must differ by more than 150 in summed channel distance from both key fills,
// the confusion mark and the selection colour.
TEST(AccuracyScale, EveryBandStandsApartFromTheKeysAndTheMarks) {
    for (int band = 0; band < stats::kAccuracyBands; ++band) {
        const std::uint32_t color = stats::BandColor(band);
        for (std::uint32_t other :
             {piano::CPianoKey::kWhiteOffColor, piano::CPianoKey::kBlackOffColor,
              stats::ConfusionMarkColor(), stats::SelectionColor()})
            EXPECT_GT(Distance(color, other), 150) << "band " << band << " against " << Hex(other);
    }
}

// The order of the bands must survive the common deficiencies: red-green (protanopia,
// deuteranopia) and blue-yellow (tritanopia), each at full severity.
TEST(AccuracyScale, NeighbouringBandsStayApartAndInOrderForColourBlindLearners) {
    for (const SVision& vision : kVisions) {
        double least = 1e9;
        std::string figures;
        // The loop stops one short so that band + 1 is always a valid band.
        for (int band = 0; band + 1 < stats::kAccuracyBands; ++band) {
            const SLab lower = Seen(stats::BandColor(band), vision.matrix);
            const SLab upper = Seen(stats::BandColor(band + 1), vision.matrix);
            const double delta = DeltaE(lower, upper);
            least = std::min(least, delta);
            EXPECT_GE(delta, kLeastDeltaE) << vision.name << ", bands " << band << "-" << band + 1;
            // The upper band must be lighter by the step, not merely different, so the order
            // itself is kept.
            EXPECT_GE(upper.l - lower.l, kLeastLightnessStep)
                << vision.name << ", bands " << band << "-" << band + 1;
            char step[64];
            std::snprintf(step, sizeof step, " %.1f", delta);
            figures += step;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%s: ΔE*ab between neighbouring bands%s (least %.1f)",
                      vision.name, figures.c_str(), least);
        // The per-vision figures are printed for inspection, and the least of them goes to the
        // test report as a property.
        std::cout << line << '\n';
        RecordProperty(std::string("least_delta_e_") + vision.name, std::to_string(least));
    }
}

// Each key fill and band fill must reach the 4.5:1 contrast WCAG sets for normal text, with the
// text colour the code chooses for it.
TEST(AccuracyScale, NamesOnEveryFillContrastAtLeastFourAndAHalfToOne) {
    std::vector<std::uint32_t> fills = {piano::CPianoKey::kWhiteOffColor,
                                        piano::CPianoKey::kBlackOffColor};
    for (int band = 0; band < stats::kAccuracyBands; ++band)
        fills.push_back(stats::BandColor(band));
    for (std::uint32_t fill : fills)
        EXPECT_GE(stats::ContrastRatio(fill, stats::TextColorOn(fill)), 4.5) << Hex(fill);
    // Black on white is the highest contrast possible, 21:1, which checks the ratio's scale.
    EXPECT_NEAR(stats::ContrastRatio(piano::Rgb(0, 0, 0), piano::Rgb(255, 255, 255)), 21.0, 1e-9);
    // The darkest band gets white text and the brightest gets black.
    EXPECT_EQ(stats::TextColorOn(stats::BandColor(0)), piano::Rgb(255, 255, 255));
    EXPECT_EQ(stats::TextColorOn(stats::BandColor(4)), piano::Rgb(0, 0, 0));
}
