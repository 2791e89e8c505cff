#pragma once
// Draws the keys' fills and outlines on a QPainter with the Windows pixel conventions:
// a fill leaves out the rectangle's right column and bottom row, outlines are one pixel.

#include "piano/IKeyPainter.h"

class QPainter;

namespace piano {

class CQtKeyPainter : public IKeyPainter {
public:
    explicit CQtKeyPainter(QPainter& painter);

    void FillRect(const SRect& rect, std::uint32_t color) override;
    void DrawPolyline(std::span<const SPoint> points) override;

private:
    QPainter& m_painter;
};

} // namespace piano
