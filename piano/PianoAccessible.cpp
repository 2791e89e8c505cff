#include "piano/PianoAccessible.h"

#include "piano/PianoCtrl.h"
#include "piano/PianoKeyAccessible.h"

CPianoAccessible::CPianoAccessible(CPianoCtrl* piano)
    : QAccessibleWidget(piano, QAccessible::Grouping) {}

CPianoAccessible::~CPianoAccessible() {
    for (const SKeyEntry& key : m_keys) {
        // The cache may have gone first (at exit) and taken the key with it.
        if (key.id != 0 && QAccessible::accessibleInterface(key.id) == key.iface)
            QAccessible::deleteAccessibleInterface(key.id);
    }
}

void CPianoAccessible::Install() {
    static const bool installed = [] {
        QAccessible::installFactory(&CPianoAccessible::Create);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* CPianoAccessible::Create(const QString& className, QObject* object) {
    // Qt asks with each class name of the object's hierarchy, most derived first. Only the
    // two pianos themselves answer: a class made from them for another use (the Statistics
    // window's note map, whose keys select rather than play) keeps what Qt gives a widget.
    if (className != QLatin1String("CMIDIKeyboard") && className != QLatin1String("CPianoCtrl"))
        return nullptr;
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* piano = qobject_cast<CPianoCtrl*>(object);
    return piano ? new CPianoAccessible(piano) : nullptr;
}

CPianoCtrl* CPianoAccessible::Piano() const {
    return static_cast<CPianoCtrl*>(widget());
}

QString CPianoAccessible::text(QAccessible::Text t) const {
    const QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty())
        return QStringLiteral("Piano");
    return text;
}

int CPianoAccessible::childCount() const {
    const CPianoCtrl* piano = Piano();
    return piano ? static_cast<int>(piano->Layout().KeyCount()) : 0;
}

QAccessibleInterface* CPianoAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    if (m_keys.size() <= static_cast<std::size_t>(index))
        m_keys.resize(static_cast<std::size_t>(index) + 1);
    SKeyEntry& key = m_keys[static_cast<std::size_t>(index)];
    if (key.id != 0 && QAccessible::accessibleInterface(key.id) == key.iface)
        return key.iface;
    key.iface = new CPianoKeyAccessible(Piano(), index);
    key.id = QAccessible::registerAccessibleInterface(key.iface);
    return key.iface;
}

int CPianoAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* key = dynamic_cast<const CPianoKeyAccessible*>(child);
    if (key == nullptr || key->Piano() != Piano() || key->Index() >= childCount())
        return -1;
    return key->Index();
}

QAccessibleInterface* CPianoAccessible::childAt(int x, int y) const {
    const CPianoCtrl* piano = Piano();
    if (piano == nullptr || childCount() == 0)
        return nullptr;
    const QPoint point = piano->mapFromGlobal(QPoint(x, y));
    if (!piano->rect().contains(point))
        return nullptr;
    return child(piano->Layout().FindKey({point.x(), point.y()}));
}

QAccessibleInterface* CPianoAccessible::focusChild() const {
    const CPianoCtrl* piano = Piano();
    if (piano != nullptr && piano->hasFocus() && piano->FocusedKey() >= 0)
        return child(piano->FocusedKey());
    return QAccessibleWidget::focusChild();
}
