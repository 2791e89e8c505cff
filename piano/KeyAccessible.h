#pragma once
// What a screen reader sees of one key of a piano control: a button with the key's rectangle
// on the screen, focused while it has the focus mark, and a press action (Space, when the
// arrow keys move the mark). It has no QObject of its own: the control's interface
// (CKeysAccessible) makes it and answers for it. Its name, its description, the states of its
// kind and what a press does are the kind's own.

#include <QAccessibleInterface>
#include <QPointer>

class CPianoCtrl;

class CKeyAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CKeyAccessible(CPianoCtrl* piano, int index);

    CPianoCtrl* Piano() const { return m_piano; }
    int Index() const { return m_index; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    // The key's note; valid keys only.
    int Note() const;
    // What the press action does to a valid key.
    virtual void Press() = 0;
    // The states of the kind added to those of every key; valid keys only.
    virtual void AddStates(QAccessible::State& state) const = 0;

private:
    QPointer<CPianoCtrl> m_piano;
    int m_index;
};
