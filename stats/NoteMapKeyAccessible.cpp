#include "stats/NoteMapKeyAccessible.h"

#include "stats/NoteMapPiano.h"

CNoteMapKeyAccessible::CNoteMapKeyAccessible(CNoteMapPiano* map, int index)
    : m_map(map), m_index(index) {}

bool CNoteMapKeyAccessible::isValid() const {
    return m_map && m_index >= 0 && m_index < static_cast<int>(m_map->Layout().KeyCount());
}

int CNoteMapKeyAccessible::Note() const {
    return m_map->GetLowNote() + m_index;
}

QWindow* CNoteMapKeyAccessible::window() const {
    const QAccessibleInterface* map = parent();
    return map ? map->window() : nullptr;
}

QAccessibleInterface* CNoteMapKeyAccessible::parent() const {
    return m_map ? QAccessible::queryAccessibleInterface(m_map) : nullptr;
}

QString CNoteMapKeyAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name:
        return m_map->NoteName(Note());
    case QAccessible::Description:
        return m_map->SpokenFigures(Note());
    default:
        return {};
    }
}

QRect CNoteMapKeyAccessible::rect() const {
    if (!isValid() || !m_map->isVisible())
        return {};
    const piano::SRect bounds = m_map->Layout().Key(static_cast<std::size_t>(m_index)).Bounds();
    const QRect local(QPoint(bounds.left, bounds.top), QPoint(bounds.right, bounds.bottom));
    return {m_map->mapToGlobal(local.topLeft()), local.size()};
}

QAccessible::State CNoteMapKeyAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.focusable = true;
    state.focused = m_map->hasFocus() && m_map->FocusedKey() == m_index;
    state.selectable = true;
    state.selected = m_map->SelectedNote() == Note();
    state.invisible = !m_map->isVisible();
    state.disabled = !m_map->isEnabled();
    return state;
}

void* CNoteMapKeyAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList CNoteMapKeyAccessible::actionNames() const {
    return {pressAction()};
}

void CNoteMapKeyAccessible::doAction(const QString& actionName) {
    if (actionName == pressAction() && isValid())
        m_map->ChooseNote(Note());
}

QStringList CNoteMapKeyAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction() && isValid())
        return {QStringLiteral("Space")};
    return {};
}
