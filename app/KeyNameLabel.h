#pragma once
// One key-name label: its text lists note names separated by blanks ("C   D    E ..."), and
// each name is drawn centred over the key it names, whatever the font, once the window has
// told the label where those keys are.

#include <QLabel>

#include <vector>

class CKeyNameLabel : public QLabel {
    Q_OBJECT
public:
    explicit CKeyNameLabel(QWidget* parent = nullptr);

    // The horizontal centres of the named keys, in this label's coordinates and in the order
    // of the names. Until they are set, or when their number differs from the names', the
    // text is drawn as a plain label would draw it.
    void SetKeyCentres(std::vector<int> centres);
    const std::vector<int>& KeyCentres() const { return m_centres; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<int> m_centres;
};
