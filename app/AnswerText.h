#pragma once
// The answer's place in the window: the notes played, in the window's face on one line while
// they fit there, else wrapped onto a second line in the largest face at which both lines fit
// the box, so the longest answer of every level reads in full in either naming.

#include <QFont>
#include <QLabel>
#include <QRect>

class CAnswerText : public QLabel {
    Q_OBJECT
public:
    // The smallest face it shrinks to, and the step it shrinks by.
    static constexpr qreal kSmallestPointSize = 6.0;
    static constexpr qreal kPointSizeStep = 0.5;

    struct SFit {
        QFont font;
        int flags = 0; // alignment, with one line or word wrap
        QRect area;    // where it is drawn: one line stands on the window's baseline
    };

    explicit CAnswerText(QWidget* parent = nullptr);

    // How text is drawn in this box: the label's own font on one line when it fits, else the
    // largest face that fits it wrapped; the smallest face when none does.
    SFit FitFor(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
