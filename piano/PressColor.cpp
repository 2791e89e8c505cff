/*
 * Both colours go to CIE L*a*b* (sRGB decoded to linear, then to XYZ, then through the Lab curve)
 * and are compared by straight Euclidean distance. If the fill is too close to the key's colour,
 * it is blended towards black or white in 32 even steps, and the first blend far enough away is
 * used.
 */
#include "piano/PressColor.h"

#include "piano/PianoTypes.h"

#include <cmath>

namespace piano {
namespace {

struct SLab {
    double l = 0, a = 0, b = 0;
};

double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB transfer curve: a straight segment up to 0.04045, a 2.4 power above it. For
    // example, 255 gives 1.0 and 0 gives 0.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabF(double t) {
    constexpr double delta = 6.0 / 29.0;
    // Cube root above (6/29)^3, a straight line below it, so values near black stay continuous and
    // finite.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

SLab ToLab(std::uint32_t color) {
    const double r = Linear(RedOf(color)), g = Linear(GreenOf(color)), b = Linear(BlueOf(color));
    // sRGB to XYZ, each relative to the D65 white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = LabF(x), fy = LabF(y), fz = LabF(z);
    // White has y = 1, so fy = 1 and L* = 100. Black gives fy = 4/29 and L* = 0.
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, int step, int steps) {
    // Rounded integer blend: step 0 returns from and step == steps returns to. From 200 to 0 at
    // step 8 of 32: (200*24 + 16) / 32 = 150.
    return static_cast<std::uint8_t>((from * (steps - step) + to * step + steps / 2) / steps);
}

} // namespace

double ColorDifference(std::uint32_t a, std::uint32_t b) {
    const SLab p = ToLab(a), q = ToLab(b);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) +
                     (p.b - q.b) * (p.b - q.b));
}

std::uint32_t VisiblePressColor(std::uint32_t color, std::uint32_t keyColor) {
    if (ColorDifference(color, keyColor) >= kMinPressContrast)
        return color;
    // Towards black on a light key, towards white on a dark one: the hue stays recognisable
    // and the key's outline (black) still shows around it.
    const std::uint32_t away = ToLab(keyColor).l >= 50 ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
    constexpr int kSteps = 32;
    for (int step = 1; step <= kSteps; ++step) {
        const std::uint32_t mixed = Rgb(Mix(RedOf(color), RedOf(away), step, kSteps),
                                        Mix(GreenOf(color), GreenOf(away), step, kSteps),
                                        Mix(BlueOf(color), BlueOf(away), step, kSteps));
        if (ColorDifference(mixed, keyColor) >= kMinPressContrast)
            return mixed;
    }
    // Step 32 already equals away, so reaching here means even pure black or white fell short;
    // away is still the furthest this path can go.
    return away;
}

} // namespace piano
