/*
 * Gives assistive technology Harmovo's interfaces for link labels and for widgets that carry a
 * region role. The factory is installed with Qt the first time any widget is adopted. It answers
 * only for an object's most derived class name. Adopting a widget drops any interface Qt made for
 * it earlier, so the next query reaches the factory.
 */
#include "AccessibleFactory.h"

#include "AccessibleLink.h"
#include "AccessibleRegion.h"
#include "LinkLabel.h"

#include <QAccessible>
#include <QVariant>
#include <QWidget>

namespace accessibility {
namespace {

// Null for anything it does not make, so Qt goes on to its own factories.
QAccessibleInterface* Create(const QString& key, QObject* object) {
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    // Asked for each class of the object's, most derived first.
    if (key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // A link label comes before the region marker, so a CLinkLabel that also carries kRole still
    // gets the link interface.
    if (auto* link = qobject_cast<CLinkLabel*>(object))
        return new CAccessibleLink(link);
    if (object->property(CAccessibleRegion::kRole).isValid())
        return new CAccessibleRegion(static_cast<QWidget*>(object));
    return nullptr;
}

// Tells Harmovo's interfaces from Qt's by dynamic type, so one already made here is kept.
bool IsOurs(QAccessibleInterface* face) {
    return dynamic_cast<CAccessibleLink*>(face) != nullptr ||
           dynamic_cast<CAccessibleRegion*>(face) != nullptr;
}

} // namespace

void Adopt(QWidget& widget) {
    // Installed after Qt's own, so asked before it.
    static const bool installed = [] {
        QAccessible::installFactory(&Create);
        return true;
    }();
    (void)installed;
    // If Qt made and cached its own interface earlier, deleting it by id empties the cache, so the
    // next query reaches Create.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    if (face != nullptr && !IsOurs(face))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
}

} // namespace accessibility
