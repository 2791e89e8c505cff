#include "stats/NoteMapAccessible.h"

#include "stats/NoteMapKeyAccessible.h"
#include "stats/NoteMapPiano.h"

CNoteMapAccessible::CNoteMapAccessible(CNoteMapPiano* map)
    : QAccessibleWidget(map, QAccessible::Grouping) {}

CNoteMapAccessible::~CNoteMapAccessible() {
    for (const SKeyEntry& key : m_keys) {
        // The cache may have gone first (at exit) and taken the key with it.
        if (key.id != 0 && QAccessible::accessibleInterface(key.id) == key.iface)
            QAccessible::deleteAccessibleInterface(key.id);
    }
}

void CNoteMapAccessible::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(&CNoteMapAccessible::Create);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* CNoteMapAccessible::Create(const QString& className, QObject* object) {
    // Qt asks with each class name of the object's, most derived first.
    if (className != QLatin1String("CNoteMapPiano") ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* map = qobject_cast<CNoteMapPiano*>(object);
    return map ? new CNoteMapAccessible(map) : nullptr;
}

CNoteMapPiano* CNoteMapAccessible::Map() const {
    return static_cast<CNoteMapPiano*>(widget());
}

QString CNoteMapAccessible::text(QAccessible::Text t) const {
    const QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty())
        return QStringLiteral("Note map");
    return text;
}

int CNoteMapAccessible::childCount() const {
    const CNoteMapPiano* map = Map();
    return map ? static_cast<int>(map->Layout().KeyCount()) : 0;
}

QAccessibleInterface* CNoteMapAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    if (m_keys.size() <= static_cast<std::size_t>(index))
        m_keys.resize(static_cast<std::size_t>(index) + 1);
    SKeyEntry& key = m_keys[static_cast<std::size_t>(index)];
    if (key.id != 0 && QAccessible::accessibleInterface(key.id) == key.iface)
        return key.iface;
    key.iface = new CNoteMapKeyAccessible(Map(), index);
    key.id = QAccessible::registerAccessibleInterface(key.iface);
    return key.iface;
}

int CNoteMapAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* key = dynamic_cast<const CNoteMapKeyAccessible*>(child);
    if (key == nullptr || key->Map() != Map() || key->Index() >= childCount())
        return -1;
    return key->Index();
}

QAccessibleInterface* CNoteMapAccessible::childAt(int x, int y) const {
    const CNoteMapPiano* map = Map();
    if (map == nullptr)
        return nullptr;
    const auto note = map->NoteAt(map->mapFromGlobal(QPoint(x, y)));
    return note ? child(*note - map->GetLowNote()) : nullptr;
}

QAccessibleInterface* CNoteMapAccessible::focusChild() const {
    const CNoteMapPiano* map = Map();
    if (map != nullptr && map->hasFocus() && map->FocusedKey() >= 0)
        return child(map->FocusedKey());
    return QAccessibleWidget::focusChild();
}
