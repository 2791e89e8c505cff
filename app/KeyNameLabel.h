#pragma once
// One key-name label: its text lists note names separated by blanks ("C   D    E ..."), and
// each name is drawn centred over the key it names, whatever the font, once the window has
// told the label where those keys are. Neighbouring names never touch: a row whose names
// would touch at the label's font is drawn in a smaller one (FittingPointSize), and names
// that would touch even then are pushed apart as little as needed.

#include <QLabel>
#include <QRect>

#include <vector>

class CKeyNameLabel : public QLabel {
    Q_OBJECT
public:
    // The smallest size the names are shrunk to, and the least gap between two names (at
    // 1 px a gap reads as the spacing between the letters of one name).
    static constexpr qreal kSmallestPointSize = 6.0;
    static constexpr int kNameGap = 2;

    explicit CKeyNameLabel(QWidget* parent = nullptr);

    // The horizontal centres of the named keys, in this label's coordinates and in the order
    // of the names. Until they are set, or when their number differs from the names', the
    // text is drawn as a plain label would draw it.
    void SetKeyCentres(std::vector<int> centres);
    const std::vector<int>& KeyCentres() const { return m_centres; }

    // The largest size, from the label's own font down to kSmallestPointSize in quarter
    // points, at which the names centred over their keys keep kNameGap pixels apart.
    qreal FittingPointSize() const;
    // The size the names are drawn at; 0 draws them in the label's own font.
    void SetNamePointSize(qreal size);
    QFont NameFont() const;

    // Where each name is drawn, in this label's coordinates and in the order of the names
    // (right and bottom inclusive, as QRect has them); empty while the text is drawn plain.
    std::vector<QRect> NameRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct SPlacedName {
        QString text;
        QRect box; // the name's advance and ink together
        int penX = 0;
        int baseline = 0;
    };
    // The names centred over their keys in font; none while the text is drawn plain.
    std::vector<SPlacedName> CentredNames(const QFont& font) const;
    // The same, pushed apart where they would touch.
    std::vector<SPlacedName> PlaceNames(const QFont& font) const;
    static bool KeepTheirGap(const std::vector<SPlacedName>& names);

    std::vector<int> m_centres;
    qreal m_namePointSize = 0;
};
