#pragma once
// What a screen reader sees of one key of the piano: a button named as speech says its note
// ("C sharp 3"), pressed (and checked) while the key is down, described as "pressed" then,
// and whose press action plays it as a click does.

#include "piano/KeyAccessible.h"

class CPianoKeyAccessible : public CKeyAccessible {
public:
    // The description of a key that is down.
    static inline const QString kPressed = QStringLiteral("pressed");

    CPianoKeyAccessible(CPianoCtrl* piano, int index);

    QString text(QAccessible::Text t) const override;

protected:
    void Press() override;
    void AddStates(QAccessible::State& state) const override;

private:
    bool IsDown() const;
};
