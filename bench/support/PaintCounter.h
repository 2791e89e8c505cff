#pragma once
// Counts the paints of the widgets it filters, so a benchmark can wait until a window has
// really been drawn.

#include <QObject>

namespace bench {

class CPaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;

    int Paints() const { return m_paints; }

private:
    int m_paints = 0;
};

} // namespace bench
