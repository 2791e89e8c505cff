/*
 * Exposes a piano control's keys to screen readers as child interfaces made on demand. child
 * creates each key's interface through MakeKey on first request, registers it, and caches its id
 * in m_keys. Later calls reuse it only while Qt's cache still maps that id to the same pointer.
 * The destructor removes the ones it still owns.
 */
#include "piano/KeysAccessible.h"

#include "piano/KeyAccessible.h"
#include "piano/PianoCtrl.h"

CKeysAccessible::CKeysAccessible(CPianoCtrl* piano, const QString& unnamed)
    : QAccessibleWidget(piano, QAccessible::Grouping), m_unnamed(unnamed) {}

CKeysAccessible::~CKeysAccessible() {
    // Only entries that were registered and are still in the cache are deleted, so an interface is
    // never deleted twice.
    for (const SKeyEntry& key : m_keys) {
        // The cache may have gone first (at exit) and taken the key with it.
        if (key.id != 0 && QAccessible::accessibleInterface(key.id) == key.iface)
            QAccessible::deleteAccessibleInterface(key.id);
    }
}

CPianoCtrl* CKeysAccessible::Piano() const {
    return static_cast<CPianoCtrl*>(widget());
}

QString CKeysAccessible::text(QAccessible::Text t) const {
    const QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty())
        return m_unnamed;
    return text;
}

int CKeysAccessible::childCount() const {
    const CPianoCtrl* piano = Piano();
    // Without a control there are no children; otherwise there is one child per key in the layout.
    return piano ? static_cast<int>(piano->Layout().KeyCount()) : 0;
}

QAccessibleInterface* CKeysAccessible::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    if (m_keys.size() <= static_cast<std::size_t>(index))
        m_keys.resize(static_cast<std::size_t>(index) + 1);
    SKeyEntry& key = m_keys[static_cast<std::size_t>(index)];
    // If Qt has removed or replaced the interface behind the stored id, a new one is made and
    // registered under a new id.
    if (key.id != 0 && QAccessible::accessibleInterface(key.id) == key.iface)
        return key.iface;
    key.iface = MakeKey(index);
    key.id = QAccessible::registerAccessibleInterface(key.iface);
    return key.iface;
}

int CKeysAccessible::indexOfChild(const QAccessibleInterface* child) const {
    const auto* key = dynamic_cast<const CKeyAccessible*>(child);
    // Keys of another control, or indexes beyond the current key count after a relayout, are
    // rejected.
    if (key == nullptr || key->Piano() != Piano() || key->Index() >= childCount())
        return -1;
    return key->Index();
}

int CKeysAccessible::KeyAt(QPoint point) const {
    const CPianoCtrl* piano = Piano();
    // FindKey reports the last key for any point no other key contains, so points outside the
    // control are refused first. The caller must ensure the control exists.
    if (!piano->rect().contains(point))
        return -1;
    return piano->Layout().FindKey({point.x(), point.y()});
}

QAccessibleInterface* CKeysAccessible::childAt(int x, int y) const {
    const CPianoCtrl* piano = Piano();
    if (piano == nullptr || childCount() == 0)
        return nullptr;
    // Coordinates arrive in screen space; a -1 from KeyAt makes child return null.
    return child(KeyAt(piano->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* CKeysAccessible::focusChild() const {
    const CPianoCtrl* piano = Piano();
    if (piano != nullptr && piano->hasFocus() && piano->FocusedKey() >= 0)
        return child(piano->FocusedKey());
    return QAccessibleWidget::focusChild();
}
