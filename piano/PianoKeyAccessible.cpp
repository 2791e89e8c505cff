#include "piano/PianoKeyAccessible.h"

#include "piano/KeyMark.h"
#include "piano/PianoCtrl.h"

#include <QStringList>

CPianoKeyAccessible::CPianoKeyAccessible(CPianoCtrl* piano, int index)
    : m_piano(piano), m_index(index) {}

bool CPianoKeyAccessible::isValid() const {
    return m_piano && m_index >= 0 && m_index < static_cast<int>(m_piano->Layout().KeyCount());
}

QWindow* CPianoKeyAccessible::window() const {
    const QAccessibleInterface* piano = parent();
    return piano ? piano->window() : nullptr;
}

QAccessibleInterface* CPianoKeyAccessible::parent() const {
    return m_piano ? QAccessible::queryAccessibleInterface(m_piano) : nullptr;
}

QString CPianoKeyAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    const auto note = static_cast<unsigned char>(m_piano->GetLowNote() + m_index);
    if (t == QAccessible::Name)
        return m_piano->SpokenKeyName(note);
    if (t != QAccessible::Description)
        return {};
    // Qt's bridge passes no pressed state on, and Orca speaks a push button's state only as a
    // toggle button's: a key that goes down while it has the focus says so by its description,
    // which Orca speaks when it changes on the object it is on. Once a question is over, the
    // description also tells the key's part in it: "asked, you played" and so on.
    QStringList parts;
    if (IsDown())
        parts << kPressed;
    if (const QString role = QString::fromUtf8(piano::KeyMarkRole(m_piano->KeyMarkOf(note)));
        !role.isEmpty())
        parts << role;
    return parts.join(", ");
}

bool CPianoKeyAccessible::IsDown() const {
    return m_piano->Layout().Key(static_cast<std::size_t>(m_index)).IsOn();
}

QRect CPianoKeyAccessible::rect() const {
    // As for Qt's widgets: a key not on the screen has no rectangle there.
    if (!isValid() || !m_piano->isVisible())
        return {};
    // The outline's right column and bottom row belong to the key too.
    const piano::SRect bounds = m_piano->Layout().Key(static_cast<std::size_t>(m_index)).Bounds();
    const QRect local(QPoint(bounds.left, bounds.top), QPoint(bounds.right, bounds.bottom));
    return {m_piano->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State CPianoKeyAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // A key that is down is pressed, and checked as well: Qt's AT-SPI bridge passes changes
    // of the checked state on to screen readers but drops those of the pressed state, and
    // AT-SPI clients read either one as a toggle button's "pressed".
    state.pressed = IsDown();
    state.checkable = true;
    state.checked = state.pressed;
    // Only the arrow keys can give a key the focus.
    state.focusable = m_piano->ArrowKeyNavigation();
    state.focused = m_piano->hasFocus() && m_piano->FocusedKey() == m_index;
    state.invisible = !m_piano->isVisible();
    state.disabled = !m_piano->isEnabled();
    return state;
}

void* CPianoKeyAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList CPianoKeyAccessible::actionNames() const {
    return {pressAction()};
}

void CPianoKeyAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction() && isValid())
        m_piano->ClickKey(m_index);
}

QStringList CPianoKeyAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction() && isValid() && m_piano->ArrowKeyNavigation())
        return {QStringLiteral("Space")};
    return {};
}
