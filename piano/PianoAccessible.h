#pragma once
// What a screen reader sees of the piano control: a group named "Piano" whose children are
// its keys, lowest first (CPianoKeyAccessible). The key interfaces are made on first request,
// kept in Qt's accessibility cache for as long as this interface lives, so every key keeps
// one id, and removed from it with this interface (when the control goes).

#include <QAccessibleWidget>

#include <vector>

class CPianoCtrl;

class CPianoAccessible : public QAccessibleWidget {
public:
    explicit CPianoAccessible(CPianoCtrl* piano);
    ~CPianoAccessible() override;
    CPianoAccessible(const CPianoAccessible&) = delete;
    CPianoAccessible& operator=(const CPianoAccessible&) = delete;

    // Makes Qt ask this class for the interface of every piano control. Idempotent.
    static void Install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    static QAccessibleInterface* Create(const QString& className, QObject* object);
    CPianoCtrl* Piano() const;

    struct SKeyEntry {
        QAccessible::Id id = 0; // 0: not made yet
        QAccessibleInterface* iface = nullptr;
    };
    mutable std::vector<SKeyEntry> m_keys; // by key index
};
