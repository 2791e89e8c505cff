#include "AccessibleRegion.h"

#include <QVariant>
#include <QWidget>

CAccessibleRegion::CAccessibleRegion(QWidget* widget)
    : QAccessibleWidget(widget, static_cast<QAccessible::Role>(widget->property(kRole).toInt())) {}

void* CAccessibleRegion::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString CAccessibleRegion::Spoken() const {
    return widget()->property(kText).toString();
}

QString CAccessibleRegion::text(QAccessible::Text type) const {
    if (type == QAccessible::Description)
        return widget()->property(kDescription).toString();
    return QAccessibleWidget::text(type);
}

QString CAccessibleRegion::text(int startOffset, int endOffset) const {
    const QString spoken = Spoken();
    if (startOffset < 0 || endOffset < startOffset)
        return {};
    return spoken.mid(startOffset, endOffset - startOffset);
}

int CAccessibleRegion::characterCount() const {
    return static_cast<int>(Spoken().size());
}

void CAccessibleRegion::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString CAccessibleRegion::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
