#pragma once
// What assistive technology reads of a widget that shows one of the quiz's texts: a name that
// stays (a screen reader finds the region by it, whatever it shows), a role, and the text to
// read, which may differ from what is painted (the status line's blink is not read). The
// widget carries these as properties, set by CLiveRegion. The text is laid out in lines over
// the widget's area, so a screen reader's review finds each line and each character where
// the widget is.

#include <QAccessibleWidget>

#include <vector>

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
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    // A line of the text as laid out: its characters [start, end) and where they are, in
    // screen coordinates, one rectangle per character.
    struct SLine {
        int start = 0;
        int end = 0;
        std::vector<QRect> characters;
    };

    QString Spoken() const;
    std::vector<SLine> Lines() const;
};
