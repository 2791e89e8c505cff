#pragma once
// Paints a key through another painter in a colour of the caller's choosing instead of the
// key's own: the piano map colours keys without turning them on (which would tell the
// piano's listeners that a note was played).

#include "piano/IKeyPainter.h"

#include <optional>

namespace stats {

class CTintedKeyPainter : public piano::IKeyPainter {
public:
    explicit CTintedKeyPainter(piano::IKeyPainter& inner) : m_inner(inner) {}

    // The fill of the keys painted next; none: their own colour.
    void SetTint(std::optional<std::uint32_t> color) { m_tint = color; }

    void FillRect(const piano::SRect& rect, std::uint32_t color) override;
    void DrawPolyline(std::span<const piano::SPoint> points) override;

private:
    piano::IKeyPainter& m_inner;
    std::optional<std::uint32_t> m_tint;
};

} // namespace stats
