#include "stats/NoteMapAccessible.h"

#include "stats/NoteMapKeyAccessible.h"
#include "stats/NoteMapPiano.h"

CNoteMapAccessible::CNoteMapAccessible(CNoteMapPiano* map)
    : CKeysAccessible(map, QStringLiteral("Note map")) {}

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
    return static_cast<CNoteMapPiano*>(Piano());
}

CKeyAccessible* CNoteMapAccessible::MakeKey(int index) const {
    return new CNoteMapKeyAccessible(Map(), index);
}

int CNoteMapAccessible::KeyAt(QPoint point) const {
    // Only where a key can be clicked, as the map itself finds its keys.
    const auto note = Map()->NoteAt(point);
    return note ? *note - Map()->GetLowNote() : -1;
}
