#pragma once
// The piano map of the Statistics window: every key of the piano drawn in the colour of its
// note's first-try accuracy and labelled with the note's name, a tooltip with the note's
// figures, and a click that selects a note and marks the keys played in its place. A map, not
// an instrument: clicking a key never sounds it nor tells the piano's listeners of a note.
// From the keyboard: Tab reaches the map, the arrow keys (and Home, End) move a focus mark from
// key to key, and Space or Enter selects the marked key; a screen reader reads each key's name
// and figures (CNoteMapAccessible).

#include "piano/PianoCtrl.h"
#include "record/StatisticsQuery.h"

#include <QFont>
#include <QPoint>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

class CNoteMapPiano : public CPianoCtrl {
    Q_OBJECT
public:
    explicit CNoteMapPiano(QWidget* parent = nullptr);

    // A note as the answer text spells it in the naming set with SetSpelling.
    QString NoteName(int note) const;

    void SetFigures(const std::vector<record::SNoteFigures>& figures);
    // The notes played in place of the selected one, drawn as marks on their keys.
    void SetConfusions(const std::vector<record::SConfusion>& confusions);
    const std::vector<record::SConfusion>& Confusions() const { return m_confusions; }

    // Selects a note (none: no selection) without telling anyone.
    void SelectNote(std::optional<int> note);
    std::optional<int> SelectedNote() const { return m_selected; }

    // The fill of a note's key: its accuracy colour, or none (the key's own) when not asked.
    std::optional<std::uint32_t> KeyTint(int note) const;
    QString ToolTipText(int note) const;
    // The figures of the tooltip as a screen reader speaks them.
    QString SpokenFigures(int note) const;
    // Selects a note and tells the listeners of NoteSelected, as a click on its key does.
    void ChooseNote(int note);
    // The middle of the part of a note's key where marks go (its lower part for a white key).
    QPoint MarkCentre(int note) const;
    // Where a key's name is painted: the foot of a white key, the head of a black one.
    QRect LabelRect(int note) const;
    // The name as painted, a line each: "F#" over "[3]" for "F#[3]".
    QStringList LabelLines(int note) const;
    // The note under a point of the widget; none outside the keys.
    std::optional<int> NoteAt(QPoint point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The learner clicked a key.
    void NoteSelected(int note);

protected:
    void SpellingChanged() override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect MarkArea(int note) const;
    // The lower part of a white key, the whole of a black one.
    QRect KeyArea(int note) const;
    int LabelHeight() const;
    QFont LabelFont(bool black) const;
    void FitLabelFonts();
    void PaintLabels(class QPainter& painter) const;
    void PaintMarks(class QPainter& painter) const;
    void PaintFocusRing(class QPainter& painter) const;
    // Tells assistive technology that a key's description (its figures) changed.
    void FiguresChanged();

    std::map<int, record::SNoteFigures> m_figures;
    std::vector<record::SConfusion> m_confusions;
    std::optional<int> m_selected;
    // The label fonts' pixel sizes, fitted to the keys' widths and the names.
    int m_whitePixels = 10;
    int m_blackPixels = 10;
};
