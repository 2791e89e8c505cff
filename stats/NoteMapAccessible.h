#pragma once
// What a screen reader sees of the Statistics window's note map: a group named after the map
// whose children are its keys, lowest first (CNoteMapKeyAccessible), each reading its note's
// name and figures.

#include "piano/KeysAccessible.h"

class CNoteMapPiano;

class CNoteMapAccessible : public CKeysAccessible {
public:
    explicit CNoteMapAccessible(CNoteMapPiano* map);

    // Makes Qt ask this class for the interface of every note map. Idempotent.
    static void Install();

protected:
    CKeyAccessible* MakeKey(int index) const override;
    int KeyAt(QPoint point) const override;

private:
    static QAccessibleInterface* Create(const QString& className, QObject* object);
    CNoteMapPiano* Map() const;
};
