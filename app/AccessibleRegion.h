#pragma once
// What assistive technology reads of a widget that shows one of the quiz's texts: a name that
// stays (a screen reader finds the region by it, whatever it shows), a role, and the text to
// read, which may differ from what is painted (the status line's blink is not read). The
// widget carries these as properties, set by CLiveRegion.

#include <QAccessibleWidget>

class CAccessibleRegion : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // Names of the widget properties read here.
    static constexpr const char* kRole = "accessibleRegionRole";
    static constexpr const char* kText = "accessibleRegionText";
    static constexpr const char* kDescription = "accessibleRegionDescription";

    explicit CAccessibleRegion(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    // The text interface: the region's text, read only.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString Spoken() const;
};
