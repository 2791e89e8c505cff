#include "KeyNameLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

CKeyNameLabel::CKeyNameLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void CKeyNameLabel::SetKeyCentres(std::vector<int> centres) {
    m_centres = std::move(centres);
    update();
}

void CKeyNameLabel::SetNamePointSize(qreal size) {
    m_namePointSize = size;
    update();
}

QFont CKeyNameLabel::NameFont() const {
    QFont names = font();
    if (m_namePointSize > 0)
        names.setPointSizeF(m_namePointSize);
    return names;
}

qreal CKeyNameLabel::FittingPointSize() const {
    QFont trial = font();
    const qreal start = trial.pointSizeF();
    const std::vector<SPlacedName> atStart = CentredNames(trial);
    if (atStart.empty() || KeepTheirGap(atStart))
        return start;
    // Each size tried is a font looked up anew, so rather than walk down from the start a
    // quarter point at a time, begin where the names would fit if their widths shrank in
    // proportion to the size, then take quarter steps to the largest size that fits.
    qreal scale = 1.0;
    for (std::size_t i = 1; i < atStart.size(); ++i) {
        const int room = m_centres[i] - m_centres[i - 1] - kNameGap;
        const int needed = (atStart[i - 1].box.width() + atStart[i].box.width() + 1) / 2;
        if (needed > 0)
            scale = std::min(scale, std::max(0.0, qreal(room) / needed));
    }
    const auto fits = [&](qreal size) {
        trial.setPointSizeF(size);
        return KeepTheirGap(CentredNames(trial));
    };
    constexpr qreal kStep = 0.25;
    if (start - kStep <= kSmallestPointSize)
        return kSmallestPointSize;
    qreal size = start - kStep * std::ceil((start - start * scale) / kStep);
    size = std::clamp(size, kSmallestPointSize, start - kStep);
    if (fits(size)) {
        while (size + kStep < start && fits(size + kStep))
            size += kStep;
        return size;
    }
    for (size -= kStep; size > kSmallestPointSize; size -= kStep) {
        if (fits(size))
            return size;
    }
    return kSmallestPointSize;
}

bool CKeyNameLabel::KeepTheirGap(const std::vector<SPlacedName>& names) {
    for (std::size_t i = 1; i < names.size(); ++i) {
        if (names[i].box.left() - names[i - 1].box.right() - 1 < kNameGap)
            return false;
    }
    return true;
}

std::vector<CKeyNameLabel::SPlacedName> CKeyNameLabel::CentredNames(const QFont& font) const {
    const QStringList texts = text().split(' ', Qt::SkipEmptyParts);
    if (m_centres.empty() || static_cast<std::size_t>(texts.size()) != m_centres.size())
        return {};
    const QFontMetrics metrics(font);
    const int top = (height() - metrics.height()) / 2;
    std::vector<SPlacedName> names;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The box holds both the advance and the ink, so nothing drawn lies outside it.
        const int advance = metrics.horizontalAdvance(texts[i]);
        const QRect ink = metrics.tightBoundingRect(texts[i]);
        const int inkLeft = std::min(0, ink.left());
        const int width = std::max(advance, ink.right() + 1) - inkLeft;
        const int left = m_centres[static_cast<std::size_t>(i)] - width / 2;
        names.push_back({texts[i], QRect(left, top, width, metrics.height()), left - inkLeft,
                         top + metrics.ascent()});
    }
    return names;
}

std::vector<CKeyNameLabel::SPlacedName> CKeyNameLabel::PlaceNames(const QFont& font) const {
    std::vector<SPlacedName> names = CentredNames(font);
    // Names that would still touch are pushed apart, left to right, then back inside the
    // label from its right end; names that keep their gap stay centred over their keys.
    const auto shift = [](SPlacedName& name, int dx) {
        name.box.translate(dx, 0);
        name.penX += dx;
    };
    for (std::size_t i = 1; i < names.size(); ++i) {
        const int least = names[i - 1].box.right() + 1 + kNameGap;
        if (names[i].box.left() < least)
            shift(names[i], least - names[i].box.left());
    }
    for (std::size_t i = names.size(); i-- > 0;) {
        const int most =
            i + 1 < names.size() ? names[i + 1].box.left() - 1 - kNameGap : width() - 1;
        if (names[i].box.right() > most)
            shift(names[i], most - names[i].box.right());
    }
    return names;
}

std::vector<QRect> CKeyNameLabel::NameRects() const {
    std::vector<QRect> rects;
    for (const SPlacedName& name : PlaceNames(NameFont()))
        rects.push_back(name.box);
    return rects;
}

void CKeyNameLabel::paintEvent(QPaintEvent* event) {
    const QFont font = NameFont();
    const std::vector<SPlacedName> names = PlaceNames(font);
    if (names.empty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font);
    painter.setPen(palette().color(foregroundRole()));
    for (const SPlacedName& name : names)
        painter.drawText(QPoint(name.penX, name.baseline), name.text);
}
