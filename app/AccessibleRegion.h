#pragma once
// What assistive technology reads of a widget that shows one of the quiz's texts: a name that
// stays (a screen reader finds the region by it, whatever it shows), a role, and the text to
// read, which may differ from what is painted (the status line's blink is not read). The
// widget carries these as properties, set by CLiveRegion. The text is laid out in lines over
// the widget's area, so a screen reader's review finds each line and each character where
// the widget is.

#include "platform/ReadOnlyText.h"

#include <QAccessibleWidget>

#include <vector>

class CAccessibleRegion : public QAccessibleWidget, public platform::CReadOnlyText {
public:
    // Names of the widget properties read here.
    static constexpr const char* kRole = "accessibleRegionRole";
    static constexpr const char* kText = "accessibleRegionText";
    static constexpr const char* kDescription = "accessibleRegionDescription";

    explicit CAccessibleRegion(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    // The text interface: the region's text, read only, in lines.
    QString ReadText() const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

private:
    // A line of the text as laid out: its characters [start, end) and where they are, in
    // screen coordinates, one rectangle per character.
    struct SLine {
        int start = 0;
        int end = 0;
        std::vector<QRect> characters;
    };

    std::vector<SLine> Lines() const;
};
