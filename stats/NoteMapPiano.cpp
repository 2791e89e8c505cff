#include "stats/NoteMapPiano.h"

#include "music/NoteNames.h"
#include "piano/KeyLayout.h"
#include "piano/QtColor.h"
#include "piano/QtKeyPainter.h"
#include "stats/AccuracyColors.h"
#include "stats/FigureTexts.h"
#include "stats/NoteMapAccessible.h"
#include "stats/TintedKeyPainter.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The names stay readable at the smallest; the largest keeps them inside the key's foot.
constexpr int kSmallestLabelPixels = 7;
constexpr int kLargestLabelPixels = 11;

QRect ToQRect(const piano::SRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

CNoteMapPiano::CNoteMapPiano(QWidget* parent) : CPianoCtrl(parent) {
    // Before anything asks for the map's interface (a name set is told to screen readers).
    CNoteMapAccessible::Install();
    setObjectName("noteMap");
    setAccessibleName("Note map");
    // Reached with Tab, the arrow keys then going from key to key. A click selects its key
    // without taking the focus, so the mark never stands apart from the key clicked.
    setFocusPolicy(Qt::TabFocus);
    SetArrowKeyNavigation(true);
}

void CNoteMapPiano::SpellingChanged() {
    FitLabelFonts();
    update();
}

QString CNoteMapPiano::NoteName(int note) const {
    return QString::fromStdString(music::NoteText(Spelling(), note));
}

void CNoteMapPiano::SetFigures(const std::vector<record::SNoteFigures>& figures) {
    m_figures.clear();
    for (const record::SNoteFigures& f : figures)
        m_figures[f.note] = f;
    update();
    FiguresChanged();
}

void CNoteMapPiano::FiguresChanged() {
    // The key with the focus mark is the one a screen reader may be reading.
    if (const int index = FocusedKey(); index >= 0) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        changed.setChild(index);
        QAccessible::updateAccessibility(&changed);
    }
}

void CNoteMapPiano::SetConfusions(const std::vector<record::SConfusion>& confusions) {
    m_confusions = confusions;
    update();
}

void CNoteMapPiano::SelectNote(std::optional<int> note) {
    m_selected = note;
    if (!note)
        m_confusions.clear();
    update();
}

std::optional<std::uint32_t> CNoteMapPiano::KeyTint(int note) const {
    const auto found = m_figures.find(note);
    if (found == m_figures.end() || found->second.asked == 0)
        return std::nullopt;
    return stats::AccuracyColor(found->second.Accuracy());
}

QString CNoteMapPiano::ToolTipText(int note) const {
    const auto found = m_figures.find(note);
    return stats::NoteTipText(NoteName(note), found == m_figures.end() ? nullptr : &found->second);
}

QString CNoteMapPiano::SpokenFigures(int note) const {
    const auto found = m_figures.find(note);
    return stats::NoteFiguresSpoken(found == m_figures.end() ? nullptr : &found->second);
}

void CNoteMapPiano::ChooseNote(int note) {
    if (note < GetLowNote() || note > GetHighNote())
        return;
    const std::optional<int> before = m_selected;
    SelectNote(note);
    // The keys that lost and gained the selection say so.
    for (const std::optional<int> changedNote : {before, std::optional<int>(note)}) {
        if (!changedNote)
            continue;
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(*changedNote - GetLowNote());
        QAccessible::updateAccessibility(&event);
    }
    emit NoteSelected(note);
}

std::optional<int> CNoteMapPiano::NoteAt(QPoint point) const {
    if (!IsInitialized() || !rect().contains(point))
        return std::nullopt;
    const int index = Layout().FindKey({point.x(), point.y()});
    if (index < 0)
        return std::nullopt;
    return GetLowNote() + index;
}

QRect CNoteMapPiano::KeyArea(int note) const {
    if (!IsInitialized() || note < GetLowNote() || note > GetHighNote())
        return {};
    const CPianoKey& key = Layout().Key(std::size_t(note - GetLowNote()));
    if (const auto* black = dynamic_cast<const CBlackKey*>(&key))
        return ToQRect(black->Rect());
    if (const auto* notched = dynamic_cast<const piano::CNotchedWhiteKey*>(&key))
        return ToQRect(notched->Lower());
    // A white key with no notch: its part below the black keys' ends.
    const piano::SRect r = dynamic_cast<const CWhiteKeyFull&>(key).Rect();
    const int split = static_cast<int>(Layout().Height() * 0.7);
    return ToQRect({r.left, split, r.right, r.bottom});
}

QStringList CNoteMapPiano::LabelLines(int note) const {
    // The octave on a line of its own: a key is too narrow for "F#[3]" on one line.
    const QString name = NoteName(note);
    const qsizetype split = name.indexOf(QLatin1Char('['));
    if (split <= 0 || split >= name.size())
        return {name};
    return {name.left(split).trimmed(), name.mid(split).trimmed()};
}

QFont CNoteMapPiano::LabelFont(bool black) const {
    QFont labelFont = font();
    labelFont.setPixelSize(black ? m_blackPixels : m_whitePixels);
    return labelFont;
}

int CNoteMapPiano::LabelHeight() const {
    return 2 * QFontMetrics(LabelFont(false)).height() + 2;
}

void CNoteMapPiano::FitLabelFonts() {
    if (!IsInitialized())
        return;
    // The largest size at which every name fits its key, for white and black keys apart.
    for (const bool black : {false, true}) {
        int& pixels = black ? m_blackPixels : m_whitePixels;
        for (pixels = kLargestLabelPixels; pixels > kSmallestLabelPixels; --pixels) {
            const QFontMetrics metrics(LabelFont(black));
            bool fits = true;
            for (int note = GetLowNote(); fits && note <= GetHighNote(); ++note) {
                if (piano::CKeyLayout::IsNoteNatural(unsigned(note)) == black)
                    continue;
                const int room = KeyArea(note).width() - 2;
                for (const QString& line : LabelLines(note))
                    fits = fits && metrics.horizontalAdvance(line) <= room;
            }
            if (fits)
                break;
        }
    }
}

QRect CNoteMapPiano::LabelRect(int note) const {
    const QRect area = KeyArea(note);
    if (area.isEmpty())
        return {};
    // A white key's foot keeps room above its name for the marks.
    const int height = std::min(LabelHeight(), area.height() * 3 / 5);
    if (piano::CKeyLayout::IsNoteNatural(unsigned(note)))
        return QRect(area.left(), area.bottom() - height, area.width(), height);
    return QRect(area.left(), area.top() + 1, area.width(), height);
}

QRect CNoteMapPiano::MarkArea(int note) const {
    // The key's part that its name leaves free.
    QRect area = KeyArea(note);
    const QRect label = LabelRect(note);
    if (area.isEmpty() || label.isEmpty())
        return area;
    if (piano::CKeyLayout::IsNoteNatural(unsigned(note)))
        area.setBottom(label.top() - 1);
    else
        area.setTop(label.bottom() + 1);
    return area;
}

QPoint CNoteMapPiano::MarkCentre(int note) const {
    return MarkArea(note).center();
}

QSize CNoteMapPiano::sizeHint() const {
    // The main window's piano, taller so the names and the marks have room.
    return {760, 150};
}

QSize CNoteMapPiano::minimumSizeHint() const {
    return {579, 120};
}

bool CNoteMapPiano::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto note = NoteAt(help->pos()))
            QToolTip::showText(help->globalPos(), ToolTipText(*note), this);
        else
            QToolTip::hideText();
        return true;
    }
    return CPianoCtrl::event(event);
}

void CNoteMapPiano::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    piano::CQtKeyPainter keyPainter(painter);
    stats::CTintedKeyPainter tinted(keyPainter);
    // Key by key in the layout's order, each with its own fill.
    for (std::size_t i = 0; i < Layout().KeyCount(); ++i) {
        tinted.SetTint(KeyTint(GetLowNote() + int(i)));
        Layout().Key(i).Paint(tinted);
    }
    PaintLabels(painter);
    PaintMarks(painter);
    PaintFocusRing(painter);
}

void CNoteMapPiano::PaintFocusRing(QPainter& painter) const {
    const int index = FocusedKey();
    if (index < 0 || !hasFocus())
        return;
    // A ring just inside the key's outline, in the piano's focus colour: plain on every fill.
    const piano::SRect face = Layout().Key(std::size_t(index)).Face();
    const QRect inside(QPoint(face.left + 1, face.top + 1),
                       QPoint(face.right - 1, face.bottom - 1));
    if (inside.width() < 4 || inside.height() < 4)
        return;
    const QColor color = piano::ToQColor(kFocusMarkColor);
    constexpr int kThickness = 2;
    painter.fillRect(inside.left(), inside.top(), inside.width(), kThickness, color);
    painter.fillRect(inside.left(), inside.bottom() - kThickness + 1, inside.width(), kThickness,
                     color);
    painter.fillRect(inside.left(), inside.top(), kThickness, inside.height(), color);
    painter.fillRect(inside.right() - kThickness + 1, inside.top(), kThickness, inside.height(),
                     color);
}

void CNoteMapPiano::keyPressEvent(QKeyEvent* event) {
    // Space or Enter selects the marked key, as a click does; it never sounds.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && FocusedKey() >= 0 &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (!event->isAutoRepeat())
            ChooseNote(GetLowNote() + FocusedKey());
        event->accept();
        return;
    }
    CPianoCtrl::keyPressEvent(event);
}

void CNoteMapPiano::PaintLabels(QPainter& painter) const {
    for (std::size_t i = 0; i < Layout().KeyCount(); ++i) {
        const int note = GetLowNote() + int(i);
        const bool black = !piano::CKeyLayout::IsNoteNatural(unsigned(note));
        // Black on light fills, white on dark ones: readable on every band and both keys.
        const std::uint32_t fill = KeyTint(note).value_or(black ? piano::CPianoKey::kBlackOffColor
                                                                : piano::CPianoKey::kWhiteOffColor);
        painter.setPen(piano::ToQColor(stats::TextColorOn(fill)));
        painter.setFont(LabelFont(black));
        painter.drawText(LabelRect(note),
                         Qt::AlignHCenter | (black ? Qt::AlignTop : Qt::AlignBottom),
                         LabelLines(note).join(QLatin1Char('\n')));
    }
}

void CNoteMapPiano::PaintMarks(QPainter& painter) const {
    if (m_selected) {
        // A bar along the bottom of the selected key.
        const QRect area = MarkArea(*m_selected);
        const int thickness = std::max(3, area.height() / 6);
        painter.fillRect(
            QRect(area.left() + 1, area.bottom() - thickness, area.width() - 1, thickness),
            piano::ToQColor(stats::SelectionColor()));
    }
    if (m_confusions.empty())
        return;
    // A dot on each key played instead, its size growing with how often.
    int most = 1;
    for (const record::SConfusion& c : m_confusions)
        most = std::max(most, c.count);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const record::SConfusion& c : m_confusions) {
        const QRect area = MarkArea(c.played);
        if (area.isEmpty())
            continue;
        const double largest = std::max(3.0, std::min(area.width(), area.height()) / 2.0 - 1.5);
        const double smallest = std::min(3.0, largest);
        const double radius = smallest + (largest - smallest) * std::sqrt(double(c.count) / most);
        painter.setPen(QPen(Qt::white, 1.0));
        painter.setBrush(piano::ToQColor(stats::ConfusionMarkColor()));
        painter.drawEllipse(QPointF(area.center()) + QPointF(0.5, 0.5), radius, radius);
    }
}

void CNoteMapPiano::resizeEvent(QResizeEvent* event) {
    CPianoCtrl::resizeEvent(event);
    Initialize();
    FitLabelFonts();
}

void CNoteMapPiano::mousePressEvent(QMouseEvent* event) {
    // Selecting only: the piano's own press would turn the key on and notify its listeners.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (const auto note = NoteAt(event->position().toPoint()))
        ChooseNote(*note);
    event->accept();
}

void CNoteMapPiano::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void CNoteMapPiano::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
