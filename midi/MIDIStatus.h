#pragma once

#include <cstdint>

// The status bytes (channel 1) and values of the messages Harmovo sends, spelled once.
namespace midi {

inline constexpr std::uint8_t kNoteOn = 0x90;
inline constexpr std::uint8_t kNoteOff = 0x80;
inline constexpr std::uint8_t kControlChange = 0xB0;
inline constexpr std::uint8_t kProgramChange = 0xC0;
inline constexpr std::uint8_t kFullVelocity = 127;

} // namespace midi
