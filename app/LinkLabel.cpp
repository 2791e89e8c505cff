#include "LinkLabel.h"

#include "AccessibleFactory.h"

#include <QAccessible>
#include <QMouseEvent>

CLinkLabel::CLinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    // Clicks are ours: the whole control acts as its link, as a one-link control does.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    accessibility::Adopt(*this);
}

void CLinkLabel::SetLinkText(const QString& text) {
    const bool wasShown = !m_linkText.trimmed().isEmpty();
    const bool wasLink = HasLink();
    m_linkText = text;
    // Qt draws an anchor as a link only when it has a target.
    QString shown = text;
    shown.replace("<a>", "<a href=\"#\">");
    setText(shown);
    setCursor(HasLink() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const bool isShown = !m_linkText.trimmed().isEmpty();
    QAccessible::State changed;
    changed.invisible = wasShown != isShown;
    changed.disabled = wasLink != HasLink();
    if (changed.invisible || changed.disabled) {
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

bool CLinkLabel::HasLink() const {
    return m_linkText.contains("<a>");
}

void CLinkLabel::Activate() {
    if (HasLink())
        emit activated();
    else
        emit refused();
}

void CLinkLabel::mousePressEvent(QMouseEvent* event) {
    if (HasLink() && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        event->accept();
        Activate();
        return;
    }
    QLabel::mousePressEvent(event);
}

void CLinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // QWidget's default turns this event into another press, which would run the link's
    // command a second time for one gesture.
    if (HasLink() && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        event->accept();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}
