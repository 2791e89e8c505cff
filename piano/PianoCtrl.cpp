/*
 * Drives the on-screen piano widget: mouse presses, drags and releases, keyboard navigation and
 * calls from the program all end in one path, where a key of the layout is turned on or off, its
 * rectangle is repainted and, only when its on state really changed, screen readers are told.
 * NoteOn, NoteOff, PressKey and ReleaseKey also tell every listener under the listener lock, while
 * LightKey changes the key without telling them. Initialize must succeed before notes, mouse
 * presses or clicks touch any key. The mouse capture, the confinement flag and the held key index
 * are shared by the three mouse handlers; the focus mark index is shared by the keyboard, focus
 * and paint handlers.
 */
#include "piano/PianoCtrl.h"

#include "music/NoteNames.h"
#include "piano/KeyMarkPainter.h"
#include "piano/PianoAccessible.h"
#include "piano/QtColor.h"
#include "piano/QtKeyPainter.h"
#include "platform/MessageBox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Left, Right, Home, End and Space, alone or with Shift: with Ctrl, Alt or Meta they stay
// the window's shortcuts.
bool IsNavigationKey(const QKeyEvent& event) {
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return false;
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

CPianoCtrl::CPianoCtrl(QWidget* parent) : QWidget(parent) {
    // Moves without a button must arrive too: they end the capture outside the keys.
    setMouseTracking(true);
    // Tab focus only: a mouse click on a key plays it without taking the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    CPianoAccessible::Install();
}

CPianoCtrl::~CPianoCtrl() = default;

bool CPianoCtrl::Initialize() {
    // The layout takes an inclusive right edge, so the last pixel column is width() - 1.
    const int rightEdge = width() - 1;
    const int height = this->height();
    // Each call resets the note colour, so a colour set with SetNoteColor before Initialize is
    // lost.
    m_noteColor = kDefaultNoteColor;
    // Only the high end of the range is checked here.
    if (!piano::CKeyLayout::IsNoteNatural(kHighNote)) {
        ShowError(QStringLiteral("Notes must be natural."));
        return m_initialized;
    }
    m_layout.SetRange(kLowNote, kHighNote);
    m_layout.CreateKeys(rightEdge, height);
    update();
    // From here on NoteOn, NoteOff, LightKey, ClickKey and mouse presses act on keys; before it
    // they return without touching the empty layout.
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
    // Keys are indexed from the low note: the note GetLowNote() + 3 is key 3.
    const int index = note - GetLowNote();
    piano::CPianoKey& key = m_layout.Key(static_cast<std::size_t>(index));
    const bool wasOn = key.IsOn();
    piano::SRect bounds;
    // The listeners are told even when the key was already on; KeyChanged still repaints, since
    // the colour may differ, but sends no accessibility events.
    key.TurnOn(color, bounds);
    NotifyNoteOn(note);
    KeyChanged(index, wasOn, bounds);
}

void CPianoCtrl::NoteOff(unsigned char note) {
    if (!m_initialized)
        return;
    if (note < GetLowNote() || note > GetHighNote()) {
        ShowError(QStringLiteral("Note out of range."));
        return;
    }
    const int index = note - GetLowNote();
    piano::CPianoKey& key = m_layout.Key(static_cast<std::size_t>(index));
    const bool wasOn = key.IsOn();
    piano::SRect bounds;
    // A key that was already off still notifies the listeners of a note off.
    key.TurnOff(bounds);
    NotifyNoteOff(note);
    KeyChanged(index, wasOn, bounds);
}

void CPianoCtrl::LightKey(unsigned char note, std::uint32_t color, bool on) {
    // Unlike NoteOn and NoteOff, an out-of-range note is ignored without an error box.
    if (!m_initialized || note < GetLowNote() || note > GetHighNote())
        return;
    const int index = note - GetLowNote();
    piano::CPianoKey& key = m_layout.Key(static_cast<std::size_t>(index));
    const bool wasOn = key.IsOn();
    piano::SRect bounds;
    if (on)
        key.TurnOn(color, bounds);
    else
        key.TurnOff(bounds);
    KeyChanged(index, wasOn, bounds);
}

void CPianoCtrl::SetKeyMarks(const std::map<unsigned char, piano::KeyMark>& marks) {
    if (marks == m_marks)
        return;
    // Every note in the old or the new map gets a description event: old {60: a} and new {62: b}
    // give events for 60 and 62. insert keeps the old value for a note in both maps, but only the
    // notes are used below.
    std::map<unsigned char, piano::KeyMark> changed = m_marks;
    changed.insert(marks.begin(), marks.end());
    m_marks = marks;
    // Entries set to None are dropped, so KeyMarkOf answers None for them either way and the
    // painter never sees them.
    std::erase_if(m_marks, [](const auto& entry) { return entry.second == piano::KeyMark::None; });
    // The repaint comes before the initialized check, so marks show even before the keys exist.
    update();
    if (!m_initialized)
        return;
    for (const auto& entry : changed) {
        const unsigned char note = entry.first;
        if (note < GetLowNote() || note > GetHighNote())
            continue;
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        event.setChild(note - GetLowNote());
        QAccessible::updateAccessibility(&event);
    }
}

piano::KeyMark CPianoCtrl::KeyMarkOf(unsigned char note) const {
    const auto found = m_marks.find(note);
    return found == m_marks.end() ? piano::KeyMark::None : found->second;
}

void CPianoCtrl::AddListener(CPianoCtrlListener* listener) {
    // The lock is recursive, so a listener called from ForEachListener on the same thread can add
    // another here without deadlock, and the pass reaches it because it walks by index.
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
    // Keys first, then the marks over them, then the focus ring on top of both.
    m_layout.Paint(keyPainter);
    CKeyMarkPainter::Paint(painter, m_layout, m_marks);
    PaintFocusMark(painter);
}

void CPianoCtrl::mousePressEvent(QMouseEvent* event) {
    // Only the left button plays; other buttons keep the base class's handling.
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

    // The edge coordinates count as outside: a point at x 0 or at the layout's right edge ends the
    // press and the capture.
    if (point.x() <= 0 || point.x() >= m_layout.RightEdge() || point.y() <= 0 ||
        point.y() >= m_layout.Height()) {
        if (m_pressedKey >= 0) {
            ReleaseKey(m_pressedKey);
            m_pressedKey = -1;
        }
        // Once the grab is gone, dragging back over the keys plays nothing until the next press.
        m_mouseGrab.reset();
    }

    if (m_initialized && m_mouseGrab && buttonDown) {
        const int key = m_layout.FindKey({point.x(), point.y()});
        // Dragging from key 5 to key 6 turns 5 off and then 6 on; moving within a key does
        // nothing.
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
    // The key under the pointer is released, but the grab stays (see below).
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
    piano::CPianoKey& key = m_layout.Key(static_cast<std::size_t>(index));
    // The state before the change lets KeyChanged tell whether the key really went down.
    const bool wasOn = key.IsOn();
    piano::SRect bounds;
    // Mouse and click presses use the current note colour, while NoteOn takes its colour from the
    // caller.
    key.TurnOn(m_noteColor, bounds);
    NotifyNoteOn(static_cast<unsigned char>(GetLowNote() + index));
    KeyChanged(index, wasOn, bounds);
}

void CPianoCtrl::ReleaseKey(int index) {
    piano::CPianoKey& key = m_layout.Key(static_cast<std::size_t>(index));
    const bool wasOn = key.IsOn();
    piano::SRect bounds;
    key.TurnOff(bounds);
    NotifyNoteOff(static_cast<unsigned char>(GetLowNote() + index));
    KeyChanged(index, wasOn, bounds);
}

void CPianoCtrl::KeyChanged(int index, bool wasOn, const piano::SRect& bounds) {
    // The repaint is always done, since a key turned on again may have a new colour.
    Redraw(bounds);
    // Sent whether or not a screen reader listens, as Qt's own buttons do; the key's
    // interface is made once and cached, so this costs little.
    if (m_layout.Key(static_cast<std::size_t>(index)).IsOn() == wasOn)
        return;
    QAccessible::State changed;
    changed.pressed = true;
    changed.checked = true; // see CPianoKeyAccessible::state
    QAccessibleStateChangeEvent event(this, changed);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
    // The description says "pressed" while the key is down (see CPianoKeyAccessible::text).
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    described.setChild(index);
    QAccessible::updateAccessibility(&described);
}

void CPianoCtrl::Redraw(const piano::SRect& bounds) {
    // An empty or inverted rectangle is skipped; right and bottom are exclusive here, so the width
    // is right minus left.
    if (bounds.right > bounds.left && bounds.bottom > bounds.top)
        update(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

QPoint CPianoCtrl::ConfinedPoint(QPoint point) const {
    // The confinement rectangle (4, 4, right edge - 4, height - 4) excludes its right column
    // and bottom row, as a confined pointer never reaches them.
    const int left = 4;
    const int top = 4;
    // With a right edge of 599 and a height of 100, x is kept in 4..594 and y in 4..95. The max
    // keeps the upper bound at least the lower one for a tiny widget, as std::clamp requires.
    const int right = std::max(left, m_layout.RightEdge() - 4 - 1);
    const int bottom = std::max(top, m_layout.Height() - 4 - 1);
    return {std::clamp(point.x(), left, right), std::clamp(point.y(), top, bottom)};
}

void CPianoCtrl::ShowError(const QString& text) {
    platform::ShowMessageBox(this, text, QStringLiteral("Error"), platform::MessageIcon::Error);
}

void CPianoCtrl::SetSpelling(music::Spelling spelling) {
    m_spelling = spelling;
    // Every key's name changes with the naming mode or the tonic.
    for (int index = 0; index < static_cast<int>(m_layout.KeyCount()); ++index) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
    SpellingChanged();
}

QString CPianoCtrl::KeyName(unsigned char note) const {
    return QString::fromStdString(music::NoteText(m_spelling, note));
}

QString CPianoCtrl::SpokenKeyName(unsigned char note) const {
    return QString::fromStdString(music::SpokenNoteText(m_spelling, note));
}

void CPianoCtrl::SetArrowKeyNavigation(bool on) {
    if (on == m_arrowKeyNavigation)
        return;
    m_arrowKeyNavigation = on;
    // The repaint draws or erases the focus ring.
    update();
    if (on && hasFocus())
        NotifyKeyFocused();
}

int CPianoCtrl::FocusedKey() const {
    // The stored index survives while the option is off, so turning it on again brings the mark
    // back where it was; before the keys exist the index is out of range and -1 is returned.
    if (!m_arrowKeyNavigation || m_focusedKey < 0 ||
        m_focusedKey >= static_cast<int>(m_layout.KeyCount()))
        return -1;
    return m_focusedKey;
}

void CPianoCtrl::ClickKey(int index) {
    if (!m_initialized || index < 0 || index >= static_cast<int>(m_layout.KeyCount()))
        return;
    // A key still sounding from an earlier click is struck again: two presses, two notes.
    if (m_clicks.count(index) != 0 && m_layout.Key(static_cast<std::size_t>(index)).IsOn())
        ReleaseKey(index);
    // Click 1 at 0 ms and click 2 at 100 ms: timer 1 fires at 300 ms, finds serial 2 and does
    // nothing; timer 2 releases the key at 400 ms.
    const unsigned serial = ++m_clickSerial;
    m_clicks[index] = serial;
    PressKey(index);
    // With this as the context object, Qt drops the timer if the widget is destroyed first.
    QTimer::singleShot(kClickHold, this, [this, index, serial] {
        const auto click = m_clicks.find(index);
        if (click == m_clicks.end() || click->second != serial)
            return;
        m_clicks.erase(click);
        ReleaseKey(index);
    });
}

bool CPianoCtrl::HandleNavigationKey(const QKeyEvent& event, bool repeat) {
    if (!m_arrowKeyNavigation || !IsNavigationKey(event))
        return false;
    const int last = static_cast<int>(m_layout.KeyCount()) - 1;
    // The key is consumed even though nothing moves.
    if (last < 0)
        return true; // no keys yet: the key is still the piano's
    switch (event.key()) {
    case Qt::Key_Left:
        // Left at key 0 and Right at the last key stay put; MoveFocusMark then ignores the
        // unchanged index.
        MoveFocusMark(std::max(0, m_focusedKey - 1));
        break;
    case Qt::Key_Right:
        MoveFocusMark(std::min(last, m_focusedKey + 1));
        break;
    case Qt::Key_Home:
        MoveFocusMark(0);
        break;
    case Qt::Key_End:
        MoveFocusMark(last);
        break;
    default: // Space
        // Holding Space sends auto-repeats, which would otherwise strike the key over and over.
        if (!repeat)
            ClickKey(m_focusedKey);
        break;
    }
    return true;
}

bool CPianoCtrl::event(QEvent* event) {
    // While they move the focus mark, no window shortcut may take these keys.
    if (event->type() == QEvent::ShortcutOverride && m_arrowKeyNavigation &&
        IsNavigationKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CPianoCtrl::keyPressEvent(QKeyEvent* event) {
    if (HandleNavigationKey(*event, event->isAutoRepeat()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CPianoCtrl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (FocusedKey() >= 0) {
        // The ring is drawn only while the piano has focus, so gaining focus needs a repaint.
        update();
        // Qt announces the piano itself once this handler has returned; the marked key is
        // announced after that, so that the screen reader's focus lands on the key.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The focus may have left again before the queued call runs.
                if (hasFocus())
                    NotifyKeyFocused();
            },
            Qt::QueuedConnection);
    }
}

void CPianoCtrl::focusOutEvent(QFocusEvent* event) {
    // Repaints so the ring, drawn only with focus, disappears.
    if (FocusedKey() >= 0)
        update();
    QWidget::focusOutEvent(event);
}

void CPianoCtrl::MoveFocusMark(int index) {
    // An unchanged index sends no second announcement.
    if (index == m_focusedKey)
        return;
    m_focusedKey = index;
    update();
    NotifyKeyFocused();
}

void CPianoCtrl::NotifyKeyFocused() {
    const int index = FocusedKey();
    if (index < 0)
        return;
    // A focus event on the child makes the screen reader move to the key itself.
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void CPianoCtrl::PaintFocusMark(QPainter& painter) const {
    const int index = FocusedKey();
    if (index < 0 || !hasFocus())
        return;
    // A ring two pixels wide just inside the key's outline.
    const piano::SRect face = m_layout.Key(static_cast<std::size_t>(index)).Face();
    // Inset by one pixel on each side: a face from column 10 to 40 gives an inclusive 11..39, 29
    // pixels wide.
    const QRect inside(QPoint(face.left + 1, face.top + 1),
                       QPoint(face.right - 1, face.bottom - 1));
    if (inside.isEmpty())
        return;
    const QColor color = piano::ToQColor(kFocusMarkColor);
    // A key face narrower than the ring gets a thinner one, so the strips never cross the inset
    // rectangle.
    const int thickness = std::min({2, inside.width(), inside.height()});
    painter.fillRect(inside.left(), inside.top(), inside.width(), thickness, color);
    // The bottom and right strips start thickness - 1 before the inclusive last row or column, so
    // they end on it.
    painter.fillRect(inside.left(), inside.bottom() - thickness + 1, inside.width(), thickness,
                     color);
    painter.fillRect(inside.left(), inside.top(), thickness, inside.height(), color);
    painter.fillRect(inside.right() - thickness + 1, inside.top(), thickness, inside.height(),
                     color);
}
