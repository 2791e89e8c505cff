#pragma once
// What a screen reader sees of one key of the piano: a button named as speech says its note
// ("C sharp 3"), pressed (and checked) while the key is down, described as "pressed" then, focused while it has the focus mark,
// with the key's rectangle on the screen and a press action that plays it as a click does.
// It has no QObject of its own: the control's interface makes it and answers for it.

#include <QAccessibleInterface>
#include <QPointer>

class CPianoCtrl;

class CPianoKeyAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The description of a key that is down.
    static inline const QString kPressed = QStringLiteral("pressed");

    CPianoKeyAccessible(CPianoCtrl* piano, int index);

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
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool IsDown() const;

    QPointer<CPianoCtrl> m_piano;
    int m_index;
};
