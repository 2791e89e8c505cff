#include "AnswerText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

bool Fits(const QFont& font, int flags, const QRect& box, const QString& text) {
    const QRect needed = QFontMetrics(font).boundingRect(box, flags, text);
    return needed.width() <= box.width() && needed.height() <= box.height();
}

} // namespace

CAnswerText::CAnswerText(QWidget* parent) : QLabel(parent) {
    // The first line stands level with the "Answer:" label; a second one goes below it.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CAnswerText::SFit CAnswerText::FitFor(const QString& text) const {
    const QRect box = contentsRect();
    constexpr int kAligned = Qt::AlignLeft | Qt::AlignTop;
    SFit fit{font(), kAligned | Qt::TextSingleLine, box};
    if (Fits(fit.font, fit.flags, box, text))
        return fit;
    // Notes are never split: a line breaks only at the blank between two notes.
    fit.flags = kAligned | Qt::TextWordWrap;
    fit.font.setPointSizeF(kSmallestPointSize);
    for (qreal size = font().pointSizeF(); size >= kSmallestPointSize; size -= kPointSizeStep) {
        QFont smaller = font();
        smaller.setPointSizeF(size);
        if (Fits(smaller, fit.flags, box, text)) {
            fit.font = smaller;
            break;
        }
    }
    // A smaller face on one line keeps the baseline of the window's face, level with the
    // "Answer:" before it.
    const QFontMetrics metrics(fit.font);
    if (metrics.boundingRect(box, fit.flags, text).height() < 2 * metrics.lineSpacing())
        fit.area.setTop(box.top() + QFontMetrics(font()).ascent() - metrics.ascent());
    return fit;
}

void CAnswerText::paintEvent(QPaintEvent* /*event*/) {
    const SFit fit = FitFor(text());
    QPainter painter(this);
    painter.setFont(fit.font);
    style()->drawItemText(&painter, fit.area, fit.flags, palette(), isEnabled(), text(),
                          foregroundRole());
}
