/*
 * Presents a CLinkLabel with the link role, reading its words, state, press action and key binding
 * from the label on every query.
 */
#include "AccessibleLink.h"

#include "LinkLabel.h"

#include <QTextDocumentFragment>

CAccessibleLink::CAccessibleLink(CLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

CLinkLabel* CAccessibleLink::Link() const {
    return static_cast<CLinkLabel*>(widget());
}

// Without an accessible name set on the widget, the name is the link's HTML reduced to plain,
// trimmed text, so "<a>Compare</a>" reads as "Compare".
QString CAccessibleLink::text(QAccessible::Text type) const {
    if (type == QAccessible::Name && Link()->accessibleName().isEmpty())
        return QTextDocumentFragment::fromHtml(Link()->LinkText()).toPlainText().trimmed();
    return QAccessibleWidget::text(type);
}

// Blank words make it invisible, and words without a link make it disabled. It is never reported
// focusable, whatever the widget says.
QAccessible::State CAccessibleLink::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (Link()->LinkText().trimmed().isEmpty())
        state.invisible = true;
    else if (!Link()->HasLink())
        state.disabled = true;
    state.focusable = false;
    return state;
}

QStringList CAccessibleLink::actionNames() const {
    // Without a link there is nothing to press, so no action and no key binding are offered.
    if (!Link()->HasLink())
        return {};
    return {pressAction()};
}

void CAccessibleLink::doAction(const QString& actionName) {
    if (actionName == pressAction())
        Link()->Activate();
}

QStringList CAccessibleLink::keyBindingsForAction(const QString& actionName) const {
    if (actionName != pressAction() || Link()->KeyBinding().isEmpty())
        return {};
    return {Link()->KeyBinding().toString(QKeySequence::NativeText)};
}
