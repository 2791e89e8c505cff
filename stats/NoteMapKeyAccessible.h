#pragma once
// What a screen reader sees of one key of the Statistics window's note map: a button named by
// its note, whose description is the note's figures as its tooltip gives them, focused while
// it has the focus mark, selected while its confusions are shown, with the key's rectangle on
// the screen and a press action that selects it as a click does. It has no QObject of its
// own: the map's interface makes it and answers for it.

#include <QAccessibleInterface>
#include <QPointer>

class CNoteMapPiano;

class CNoteMapKeyAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CNoteMapKeyAccessible(CNoteMapPiano* map, int index);

    CNoteMapPiano* Map() const { return m_map; }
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
    int Note() const;

    QPointer<CNoteMapPiano> m_map;
    int m_index;
};
