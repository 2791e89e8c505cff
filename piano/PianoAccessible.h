#pragma once
// What a screen reader sees of the piano control: a group named "Piano" whose children are
// its keys, lowest first (CPianoKeyAccessible).

#include "piano/KeysAccessible.h"

class CPianoAccessible : public CKeysAccessible {
public:
    explicit CPianoAccessible(CPianoCtrl* piano);

    // Makes Qt ask this class for the interface of every piano control. Idempotent.
    static void Install();

protected:
    CKeyAccessible* MakeKey(int index) const override;

private:
    static QAccessibleInterface* Create(const QString& className, QObject* object);
};
