#include "RecordStatusLine.h"

#include <QStatusBar>

CRecordStatusLine::CRecordStatusLine(QStatusBar& bar) : QLabel(&bar) {
    setObjectName("recordStatus");
    setAccessibleName("Learning record");
    // A long text is cut at the window's edge (whole in the tip) rather than widening it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar.addPermanentWidget(this, 1);
    hide();
}

void CRecordStatusLine::Show(const QString& text) {
    setText(text);
    setToolTip(text);
    setVisible(!text.isEmpty());
}
