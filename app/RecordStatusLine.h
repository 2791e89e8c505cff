#pragma once
// The status bar's line for what the learning record is busy with (bringing an older record
// up to date): a label of its own in the bar, so the menu's tips passing over the bar do not
// wipe it. Hidden while there is nothing to say; never widens the fixed window.

#include <QLabel>

class QStatusBar;

class CRecordStatusLine : public QLabel {
public:
    // Adds itself to bar, which owns it.
    explicit CRecordStatusLine(QStatusBar& bar);

    // Empty hides it.
    void Show(const QString& text);
};
