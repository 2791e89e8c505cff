#pragma once
// Plain value types of the piano's geometry: points and rectangles with the Windows
// convention; colours are the stored ones of music/Color.h. No widget toolkit here.

#include "music/Color.h"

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

// The piano paints in the stored colour packing.
using music::BlueOf;
using music::GreenOf;
using music::RedOf;
using music::Rgb;

} // namespace piano
