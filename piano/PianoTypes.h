#pragma once
// Plain value types of the piano's geometry: points, rectangles with the Windows convention
// and colours stored red in the low byte, so that saved colour values mean the same
// everywhere. No widget toolkit here.

#include <cstdint>

namespace piano {

struct SPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const SPoint&, const SPoint&) = default;
};

// Right and bottom are exclusive when a rectangle is filled or redrawn, but inclusive when
// a key is hit-tested.
struct SRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const SRect&, const SRect&) = default;

    // Inclusive on all four sides: neighbouring keys share their boundary columns.
    bool ContainsInclusive(SPoint pt) const {
        return left <= pt.x && pt.x <= right && top <= pt.y && pt.y <= bottom;
    }
};

constexpr std::uint32_t Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}
constexpr std::uint8_t RedOf(std::uint32_t color) {
    return color & 0xFF;
}
constexpr std::uint8_t GreenOf(std::uint32_t color) {
    return (color >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(std::uint32_t color) {
    return (color >> 16) & 0xFF;
}

} // namespace piano
