#pragma once
// What a key shows of a question that is over: asked and played (right), played but not asked
// (wrong), or asked and not played (missing). Each reads by shape as well as by colour, and a
// screen reader reads its role.

#include "piano/PianoTypes.h"

#include <cstdint>

namespace piano {

enum class KeyMark : int {
    None = 0,
    Right = 1,   // asked, and the learner played it
    Wrong = 2,   // the learner played it, not asked
    Missing = 3, // asked, and the learner did not play it
};

// The colours of the marks: the ring of an asked note, the bar of a played one.
inline constexpr std::uint32_t kAskedOnWhite = Rgb(20, 40, 170);
inline constexpr std::uint32_t kAskedOnBlack = Rgb(255, 220, 0);
inline constexpr std::uint32_t kRightColor = Rgb(0, 160, 0);
inline constexpr std::uint32_t kWrongColor = Rgb(215, 0, 0);

// What a screen reader says of a marked key, after its name; empty for None.
const char* KeyMarkRole(KeyMark mark);

} // namespace piano
