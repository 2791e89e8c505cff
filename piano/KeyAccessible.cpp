/*
 * Implements the accessibility interface of one piano key, identified only by its control and
 * index, so each answer is worked out afresh from the control's current layout and state. The
 * control is held by a QPointer, which becomes null when the widget is destroyed. After that,
 * isValid is false, and parent, window, rect and state give empty or invalid answers.
 */
#include "piano/KeyAccessible.h"

#include "piano/PianoCtrl.h"

#include <QStringList>

CKeyAccessible::CKeyAccessible(CPianoCtrl* piano, int index) : m_piano(piano), m_index(index) {}

bool CKeyAccessible::isValid() const {
    // Also false when the layout is rebuilt with fewer keys than the index needs.
    return m_piano && m_index >= 0 && m_index < static_cast<int>(m_piano->Layout().KeyCount());
}

int CKeyAccessible::Note() const {
    // Index 0 is the control's low note, matching the layout's key order.
    return m_piano->GetLowNote() + m_index;
}

QWindow* CKeyAccessible::window() const {
    const QAccessibleInterface* piano = parent();
    return piano ? piano->window() : nullptr;
}

QAccessibleInterface* CKeyAccessible::parent() const {
    return m_piano ? QAccessible::queryAccessibleInterface(m_piano) : nullptr;
}

QRect CKeyAccessible::rect() const {
    // As for Qt's widgets: a key not on the screen has no rectangle there.
    if (!isValid() || !m_piano->isVisible())
        return {};
    // The outline's right column and bottom row belong to the key too.
    const piano::SRect bounds = m_piano->Layout().Key(static_cast<std::size_t>(m_index)).Bounds();
    // A QRect built from two corners includes both, so bounds from 10 to 29 give a width of 20.
    const QRect local(QPoint(bounds.left, bounds.top), QPoint(bounds.right, bounds.bottom));
    // Only the corner is mapped to global coordinates; the size carries over unchanged.
    return {m_piano->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State CKeyAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Only the arrow keys can give a key the focus.
    state.focusable = m_piano->ArrowKeyNavigation();
    // Needs both the widget's focus and its focus mark on this key.
    state.focused = m_piano->hasFocus() && m_piano->FocusedKey() == m_index;
    state.invisible = !m_piano->isVisible();
    state.disabled = !m_piano->isEnabled();
    AddStates(state);
    return state;
}

void* CKeyAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList CKeyAccessible::actionNames() const {
    return {pressAction()};
}

void CKeyAccessible::doAction(const QString& actionName) {
    // Unknown action names and invalid keys are ignored.
    if (actionName == pressAction() && isValid())
        Press();
}

QStringList CKeyAccessible::keyBindingsForAction(const QString& actionName) const {
    // Space is offered only while arrow navigation can put the focus mark on a key.
    if (actionName == pressAction() && isValid() && m_piano->ArrowKeyNavigation())
        return {QStringLiteral("Space")};
    return {};
}
