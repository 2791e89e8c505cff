#pragma once
// What a key needs to draw itself: solid fills and a closed black outline. The widget
// supplies a QPainter-backed implementation; tests record the calls.

#include "piano/PianoTypes.h"

#include <cstdint>
#include <span>

namespace piano {

class IKeyPainter {
public:
    virtual ~IKeyPainter() = default;
    // Fills the rectangle without its right column and bottom row.
    virtual void FillRect(const SRect& rect, std::uint32_t color) = 0;
    // Draws lines from each point to the next with the black one-pixel pen.
    virtual void DrawPolyline(std::span<const SPoint> points) = 0;
};

} // namespace piano
