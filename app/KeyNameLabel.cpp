#include "KeyNameLabel.h"

#include <QPainter>

#include <utility>

CKeyNameLabel::CKeyNameLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void CKeyNameLabel::SetKeyCentres(std::vector<int> centres) {
    m_centres = std::move(centres);
    update();
}

void CKeyNameLabel::paintEvent(QPaintEvent* event) {
    const QStringList names = text().split(' ', Qt::SkipEmptyParts);
    if (m_centres.empty() || static_cast<std::size_t>(names.size()) != m_centres.size()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int width = metrics.horizontalAdvance(names[i]);
        const QRect box(m_centres[static_cast<std::size_t>(i)] - width / 2, 0, width, height());
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, names[i]);
    }
}
