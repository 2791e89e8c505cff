#pragma once
// Gives every menu of a menu bar, and every item of every menu, a mnemonic (the underlined
// letter that chooses it with the keyboard), unique among its neighbours. A text that has one
// keeps it; the others take the first free initial of their words, else their first free
// letter, so the visible text changes by its underline only.

#include <QList>

class QAction;
class QMenuBar;
class QString;

class CMenuMnemonics {
public:
    static void Assign(QMenuBar& bar);

    // The text with its mnemonic marked: its own, else the first letter not in taken (lower
    // case), which then takes it. Unchanged when every letter is taken.
    static QString Marked(const QString& text, QString& taken);

private:
    // The items of one menu (or the menus of the bar), and those of their submenus.
    static void AssignAll(const QList<QAction*>& actions);
};
