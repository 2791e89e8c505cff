#pragma once
// The text interface of a widget whose text assistive technology reads but nobody edits or
// selects: the text, its length and the empty selection come from ReadText(); the caret and
// selection calls do nothing. Where the characters are and how the text splits into lines is
// the widget's own.

#include <QAccessibleTextInterface>

namespace platform {

class CReadOnlyText : public QAccessibleTextInterface {
public:
    // The text read, whole.
    virtual QString ReadText() const = 0;

    // Offsets outside the text are clamped to it; an end below 0 is the text's end.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    void scrollToSubstring(int, int) override {}
    // No attributes, over the whole text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

} // namespace platform
