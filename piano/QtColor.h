#pragma once
// The stored colours (red in the low byte) to and from Qt's, for painting and the colour
// dialog.

#include "music/Color.h"

#include <QColor>

namespace piano {

QColor ToQColor(music::Color color);
music::Color FromQColor(const QColor& color);

} // namespace piano
