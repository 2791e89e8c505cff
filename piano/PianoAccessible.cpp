#include "piano/PianoAccessible.h"

#include "piano/PianoCtrl.h"
#include "piano/PianoKeyAccessible.h"

CPianoAccessible::CPianoAccessible(CPianoCtrl* piano)
    : CKeysAccessible(piano, QStringLiteral("Piano")) {}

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
    // window's note map, whose keys select rather than play) has an interface of its own.
    if (className != QLatin1String("CMIDIKeyboard") && className != QLatin1String("CPianoCtrl"))
        return nullptr;
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    auto* piano = qobject_cast<CPianoCtrl*>(object);
    return piano ? new CPianoAccessible(piano) : nullptr;
}

CKeyAccessible* CPianoAccessible::MakeKey(int index) const {
    return new CPianoKeyAccessible(Piano(), index);
}
