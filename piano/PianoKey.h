#pragma once
// One key of the on-screen piano: its on/off state, the colour it was turned on with, and
// the shape-specific hit test, bounds and painting of the five concrete key classes.

#include "piano/IKeyPainter.h"
#include "piano/PianoTypes.h"
#include "piano/PressColor.h"

#include <cstdint>

namespace piano {

class CPianoKey {
public:
    static constexpr std::uint32_t kWhiteOffColor = Rgb(250, 250, 250);
    static constexpr std::uint32_t kBlackOffColor = Rgb(0, 0, 0);

    CPianoKey() = default;
    virtual ~CPianoKey() = default;
    CPianoKey(const CPianoKey&) = delete;
    CPianoKey& operator=(const CPianoKey&) = delete;

    virtual bool HitTest(SPoint pt) const = 0;
    virtual void Paint(IKeyPainter& painter) const = 0;
    // The smallest rectangle holding the whole key.
    virtual SRect Bounds() const = 0;
    // The part of the key that no other key overlaps: where a focus mark can be seen.
    virtual SRect Face() const { return Bounds(); }

    // Both set bounds to the rectangle that must be redrawn after the change: the key's.
    void TurnOn(std::uint32_t color, SRect& bounds) {
        SetOn(color);
        bounds = Bounds();
    }
    void TurnOff(SRect& bounds) {
        SetOff();
        bounds = Bounds();
    }

    bool IsOn() const { return m_on; }
    std::uint32_t Color() const { return m_color; }

protected:
    void SetOn(std::uint32_t color) {
        m_color = color;
        m_on = true;
    }
    void SetOff() { m_on = false; }
    // A colour too close to the key's own is drawn so that the press still shows.
    std::uint32_t FillColor(std::uint32_t offColor) const {
        return m_on ? VisiblePressColor(m_color, offColor) : offColor;
    }

private:
    bool m_on = false;
    std::uint32_t m_color = 0; // meaningless before the first TurnOn
};

} // namespace piano
