#pragma once
// What a screen reader sees of one key of the Statistics window's note map: a button named as
// speech says its note ("C sharp 3", as the piano's keys are), whose description is the note's
// figures as its tooltip gives them, selected while its confusions are shown, with a press
// action that selects it as a click does.

#include "piano/KeyAccessible.h"

class CNoteMapPiano;

class CNoteMapKeyAccessible : public CKeyAccessible {
public:
    CNoteMapKeyAccessible(CNoteMapPiano* map, int index);

    QString text(QAccessible::Text t) const override;

protected:
    void Press() override;
    void AddStates(QAccessible::State& state) const override;

private:
    CNoteMapPiano* Map() const;
};
