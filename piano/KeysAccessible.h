#pragma once
// What a screen reader sees of a piano control: a group whose children are its keys, lowest
// first (CKeyAccessible), named as the control is or, unnamed, by the name its kind gives.
// The key interfaces are made on first request, kept in Qt's accessibility cache for as long
// as this interface lives, so every key keeps one id, and removed from it with this interface
// (when the control goes).

#include <QAccessibleWidget>

#include <vector>

class CKeyAccessible;
class CPianoCtrl;

class CKeysAccessible : public QAccessibleWidget {
public:
    CKeysAccessible(CPianoCtrl* piano, const QString& unnamed);
    ~CKeysAccessible() override;
    CKeysAccessible(const CKeysAccessible&) = delete;
    CKeysAccessible& operator=(const CKeysAccessible&) = delete;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

protected:
    CPianoCtrl* Piano() const;
    // A new interface for the key at index.
    virtual CKeyAccessible* MakeKey(int index) const = 0;
    // The index of the key under a point of the control (its own coordinates); -1 for none.
    virtual int KeyAt(QPoint point) const;

private:
    struct SKeyEntry {
        QAccessible::Id id = 0; // 0: not made yet
        QAccessibleInterface* iface = nullptr;
    };
    QString m_unnamed;
    mutable std::vector<SKeyEntry> m_keys; // by key index
};
