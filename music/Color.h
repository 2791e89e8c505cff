#pragma once
// Colours as Harmovo stores them: red in the low byte, then green, then blue, so a stored
// "NoteColor" means the same on every platform. Converted to a toolkit's colour only where
// it paints.

#include <cstdint>

namespace music {

using Color = std::uint32_t;

constexpr Color Rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Color>(red) | (static_cast<Color>(green) << 8) |
           (static_cast<Color>(blue) << 16);
}
constexpr std::uint8_t RedOf(Color color) {
    return color & 0xFF;
}
constexpr std::uint8_t GreenOf(Color color) {
    return (color >> 8) & 0xFF;
}
constexpr std::uint8_t BlueOf(Color color) {
    return (color >> 16) & 0xFF;
}

// The colour of a pressed key until the learner chooses another.
inline constexpr Color kDefaultNoteColor = Rgb(0, 150, 250);
// Nothing above blue, green and red.
inline constexpr Color kMostColor = 0xFFFFFF;

} // namespace music
