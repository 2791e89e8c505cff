#include "LiveRegion.h"

#include "AccessibleFactory.h"
#include "AccessibleRegion.h"

#include <QVariant>
#include <QWidget>

CLiveRegion::CLiveRegion(QWidget& widget, const QString& name, QAccessible::Role role)
    : m_widget(widget) {
    m_widget.setProperty(CAccessibleRegion::kRole, static_cast<int>(role));
    m_widget.setProperty(CAccessibleRegion::kText, QString());
    m_widget.setProperty(CAccessibleRegion::kDescription, QString());
    m_widget.setAccessibleName(name);
    accessibility::Adopt(m_widget);
}

QString CLiveRegion::Text() const {
    return m_widget.property(CAccessibleRegion::kText).toString();
}

bool CLiveRegion::SetText(const QString& text) {
    const QString old = Text();
    if (old == text)
        return false;
    m_widget.setProperty(CAccessibleRegion::kText, text);
    QAccessibleTextUpdateEvent changed(&m_widget, 0, old, text);
    QAccessible::updateAccessibility(&changed);
    SetDescription(text);
    return true;
}

void CLiveRegion::Announce(const QString& words) {
    SetDescription(words);
    // A notification that shows is read out by screen readers wherever the focus is.
    QAccessibleEvent shown(&m_widget, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void CLiveRegion::SetDescription(const QString& description) {
    if (m_widget.property(CAccessibleRegion::kDescription).toString() == description)
        return;
    m_widget.setProperty(CAccessibleRegion::kDescription, description);
    QAccessibleEvent changed(&m_widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
