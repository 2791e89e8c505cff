#pragma once
// What a screen reader sees of the Statistics window's note map: a group named after the map
// whose children are its keys, lowest first (CNoteMapKeyAccessible), each reading its note's
// name and figures. The key interfaces are made on first request and kept in Qt's
// accessibility cache while this interface lives, so each key keeps one id.

#include <QAccessibleWidget>

#include <vector>

class CNoteMapPiano;

class CNoteMapAccessible : public QAccessibleWidget {
public:
    explicit CNoteMapAccessible(CNoteMapPiano* map);
    ~CNoteMapAccessible() override;
    CNoteMapAccessible(const CNoteMapAccessible&) = delete;
    CNoteMapAccessible& operator=(const CNoteMapAccessible&) = delete;

    // Makes Qt ask this class for the interface of every note map. Idempotent.
    static void Install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    static QAccessibleInterface* Create(const QString& className, QObject* object);
    CNoteMapPiano* Map() const;

    struct SKeyEntry {
        QAccessible::Id id = 0; // 0: not made yet
        QAccessibleInterface* iface = nullptr;
    };
    mutable std::vector<SKeyEntry> m_keys; // by key index
};
