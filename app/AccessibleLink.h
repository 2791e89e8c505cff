#pragma once
// A quiz link as assistive technology meets it: a link named by its words, with one action,
// press, that runs its command as a click does. Hidden (a blank) it is invisible; shown as
// plain words (Play the Answer while the answer sounds) it is disabled.

#include <QAccessibleWidget>

class CLinkLabel;

class CAccessibleLink : public QAccessibleWidget {
public:
    explicit CAccessibleLink(CLinkLabel* link);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    CLinkLabel* Link() const;
};
