/*
 * Converts between the packed colour and QColor channel by channel; alpha is neither read nor
 * written.
 */
#include "piano/QtColor.h"

namespace piano {

QColor ToQColor(music::Color color) {
    return QColor(music::RedOf(color), music::GreenOf(color), music::BlueOf(color));
}

music::Color FromQColor(const QColor& color) {
    return music::Rgb(static_cast<std::uint8_t>(color.red()),
                      static_cast<std::uint8_t>(color.green()),
                      static_cast<std::uint8_t>(color.blue()));
}

} // namespace piano
