#include "stats/NoteMapPiano.h"

#include "piano/QtKeyPainter.h"
#include "stats/AccuracyColors.h"
#include "stats/TintedKeyPainter.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(std::uint32_t color) {
    return QColor(piano::RedOf(color), piano::GreenOf(color), piano::BlueOf(color));
}

QRect ToQRect(const piano::SRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

CNoteMapPiano::CNoteMapPiano(QWidget* parent)
    : CPianoCtrl(parent), m_namer(&stats::WesternNoteName) {
    setObjectName("noteMap");
    setFocusPolicy(Qt::NoFocus);
}

void CNoteMapPiano::SetNoteNamer(stats::NoteNamer namer) {
    m_namer = namer ? std::move(namer) : stats::NoteNamer(&stats::WesternNoteName);
}

QString CNoteMapPiano::NoteName(int note) const {
    return m_namer(note);
}

void CNoteMapPiano::SetFigures(const std::vector<record::SNoteFigures>& figures) {
    m_figures.clear();
    for (const record::SNoteFigures& f : figures)
        m_figures[f.note] = f;
    update();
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

std::optional<int> CNoteMapPiano::NoteAt(QPoint point) const {
    if (!IsInitialized() || !rect().contains(point))
        return std::nullopt;
    const int index = Layout().FindKey({point.x(), point.y()});
    if (index < 0)
        return std::nullopt;
    return GetLowNote() + index;
}

QRect CNoteMapPiano::MarkArea(int note) const {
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

QPoint CNoteMapPiano::MarkCentre(int note) const {
    return MarkArea(note).center();
}

QSize CNoteMapPiano::sizeHint() const {
    // The main window's piano, a little taller so the marks have room.
    return {760, 100};
}

QSize CNoteMapPiano::minimumSizeHint() const {
    return {579, 83};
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
    PaintMarks(painter);
}

void CNoteMapPiano::PaintMarks(QPainter& painter) const {
    if (m_selected) {
        // A bar along the bottom of the selected key.
        const QRect area = MarkArea(*m_selected);
        const int thickness = std::max(3, area.height() / 6);
        painter.fillRect(
            QRect(area.left() + 1, area.bottom() - thickness, area.width() - 1, thickness),
            ToQColor(stats::SelectionColor()));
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
        painter.setBrush(ToQColor(stats::ConfusionMarkColor()));
        painter.drawEllipse(QPointF(area.center()) + QPointF(0.5, 0.5), radius, radius);
    }
}

void CNoteMapPiano::resizeEvent(QResizeEvent* event) {
    CPianoCtrl::resizeEvent(event);
    Initialize();
}

void CNoteMapPiano::mousePressEvent(QMouseEvent* event) {
    // Selecting only: the piano's own press would turn the key on and notify its listeners.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (const auto note = NoteAt(event->position().toPoint())) {
        SelectNote(*note);
        emit NoteSelected(*note);
    }
    event->accept();
}

void CNoteMapPiano::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void CNoteMapPiano::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}
