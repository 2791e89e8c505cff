#include "piano/PianoCtrl.h"

#include "piano/QtKeyPainter.h"
#include "platform/MessageBox.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPianoCtrl::CPianoCtrl(QWidget* parent) : QWidget(parent) {
    // Moves without a button must arrive too: they end the capture outside the keys.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

CPianoCtrl::~CPianoCtrl() = default;

bool CPianoCtrl::Initialize() {
    const int rightEdge = width() - 1;
    const int height = this->height();
    m_noteColor = kDefaultNoteColor;
    if (!piano::CKeyLayout::IsNoteNatural(kHighNote)) {
        ShowError(QStringLiteral("Notes must be natural."));
        return m_initialized;
    }
    m_layout.SetRange(kLowNote, kHighNote);
    m_layout.CreateKeys(rightEdge, height);
    update();
    m_initialized = true;
    return true;
}

void CPianoCtrl::NoteOn(unsigned char note, std::uint32_t color) {
    if (!m_initialized)
        return;
    if (note < GetLowNote() || note > GetHighNote()) {
        ShowError(QStringLiteral("Note out of range."));
        return;
    }
    piano::SRect bounds;
    m_layout.Key(note - GetLowNote()).TurnOn(color, bounds);
    NotifyNoteOn(note);
    Redraw(bounds);
}

void CPianoCtrl::NoteOff(unsigned char note) {
    if (!m_initialized)
        return;
    if (note < GetLowNote() || note > GetHighNote()) {
        ShowError(QStringLiteral("Note out of range."));
        return;
    }
    piano::SRect bounds;
    m_layout.Key(note - GetLowNote()).TurnOff(bounds);
    NotifyNoteOff(note);
    Redraw(bounds);
}

void CPianoCtrl::AddListener(CPianoCtrlListener* listener) {
    std::lock_guard lock(m_listenerLock);
    m_listeners.push_back(listener);
}

void CPianoCtrl::NotifyNoteOn(unsigned char note) {
    ForEachListener([this, note](CPianoCtrlListener& l) { l.OnNoteOn(this, note); });
}

void CPianoCtrl::NotifyNoteOff(unsigned char note) {
    ForEachListener([this, note](CPianoCtrlListener& l) { l.OnNoteOff(this, note); });
}

void CPianoCtrl::NotifyOctaveChanged(unsigned char octave) {
    ForEachListener([this, octave](CPianoCtrlListener& l) { l.OnOctaveChanged(this, octave); });
}

void CPianoCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    piano::CQtKeyPainter keyPainter(painter);
    m_layout.Paint(keyPainter);
}

void CPianoCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!m_mouseGrab)
        m_mouseGrab.emplace(*this);
    m_cursorConfined = true;
    if (m_initialized) {
        const QPoint point = event->position().toPoint();
        const int key = m_layout.FindKey({point.x(), point.y()});
        m_pressedKey = key;
        PressKey(key);
    }
    event->accept();
}

void CPianoCtrl::mouseMoveEvent(QMouseEvent* event) {
    const bool buttonDown = (event->buttons() & Qt::LeftButton) != 0;
    QPoint point = event->position().toPoint();
    if (m_cursorConfined && buttonDown)
        point = ConfinedPoint(point);

    if (point.x() <= 0 || point.x() >= m_layout.RightEdge() || point.y() <= 0 ||
        point.y() >= m_layout.Height()) {
        if (m_pressedKey >= 0) {
            ReleaseKey(m_pressedKey);
            m_pressedKey = -1;
        }
        m_mouseGrab.reset();
    }

    if (m_initialized && m_mouseGrab && buttonDown) {
        const int key = m_layout.FindKey({point.x(), point.y()});
        if (key != m_pressedKey) {
            // The old key's note always ends before the new one starts.
            if (m_pressedKey >= 0)
                ReleaseKey(m_pressedKey);
            m_pressedKey = key;
            PressKey(key);
        }
    }
    event->accept();
}

void CPianoCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_pressedKey >= 0) {
        ReleaseKey(m_pressedKey);
        m_pressedKey = -1;
    }
    // The capture stays until the pointer is seen outside the keys.
    m_cursorConfined = false;
    event->accept();
}

void CPianoCtrl::changeEvent(QEvent* event) {
    // The desktop lifts a pointer confinement when another window comes to the front.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        m_cursorConfined = false;
    QWidget::changeEvent(event);
}

void CPianoCtrl::PressKey(int index) {
    piano::SRect bounds;
    m_layout.Key(static_cast<std::size_t>(index)).TurnOn(m_noteColor, bounds);
    NotifyNoteOn(static_cast<unsigned char>(GetLowNote() + index));
    Redraw(bounds);
}

void CPianoCtrl::ReleaseKey(int index) {
    piano::SRect bounds;
    m_layout.Key(static_cast<std::size_t>(index)).TurnOff(bounds);
    NotifyNoteOff(static_cast<unsigned char>(GetLowNote() + index));
    Redraw(bounds);
}

void CPianoCtrl::Redraw(const piano::SRect& bounds) {
    if (bounds.right > bounds.left && bounds.bottom > bounds.top)
        update(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

QPoint CPianoCtrl::ConfinedPoint(QPoint point) const {
    // The confinement rectangle (4, 4, right edge - 4, height - 4) excludes its right column
    // and bottom row, as a confined pointer never reaches them.
    const int left = 4;
    const int top = 4;
    const int right = std::max(left, m_layout.RightEdge() - 4 - 1);
    const int bottom = std::max(top, m_layout.Height() - 4 - 1);
    return {std::clamp(point.x(), left, right), std::clamp(point.y(), top, bottom)};
}

void CPianoCtrl::ShowError(const QString& text) {
    platform::ShowMessageBox(this, text, QStringLiteral("Error"), platform::MessageIcon::Error);
}
