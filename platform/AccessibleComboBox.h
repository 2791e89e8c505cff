#pragma once
// A combo box as a screen reader needs it: Qt names a combo box by its current text on Linux,
// and Orca names it by its label instead and finds no value (Qt's list of choices reports no
// selection to it), so the choice was never spoken. A combo box adopted here is named by its
// label (its buddy), carries its current choice as its text, and says each choice the learner
// moves to while its list is closed, as a notification of its own (Orca says nothing for a
// combo box whose choice changed otherwise).

#include "platform/ReadOnlyText.h"

#include <QAccessibleWidget>

class QComboBox;

namespace platform {

class CAccessibleComboBox : public QAccessibleWidget, public CReadOnlyText {
public:
    // The object name of each spoken choice (a child of the combo box's parent).
    static constexpr const char* kChoiceName = "spokenChoice";
    // How many spoken choices stay readable: more than a screen reader lags behind.
    static constexpr int kKeptChoices = 8;

    // From now on assistive technology meets box through this interface.
    static void Adopt(QComboBox& box);

    explicit CAccessibleComboBox(QComboBox* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // The text interface: the current choice, read only, one line.
    QString ReadText() const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }

private:
    QComboBox* Box() const;
};

} // namespace platform
