/*
 * Marks menu mnemonics with '&' across a menu bar. For each list of actions, the letters already
 * marked are first collected, in lower case, into a taken string. Each unmarked item then gets one
 * through Marked, and each submenu is handled the same way with a taken string of its own.
 */
#include "MenuMnemonics.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <optional>

namespace {

// The position of the character after a lone '&' ("&&" is a literal ampersand).
std::optional<qsizetype> MarkedPosition(const QString& text) {
    // The bound i + 1 < size means a trailing '&' marks nothing. For "R&&D &Tools", ++i skips the
    // "&&" pair and position 6, the T, is returned.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return i + 1;
        ++i;
    }
    return std::nullopt;
}

} // namespace

QString CMenuMnemonics::Marked(const QString& text, QString& taken) {
    if (const auto marked = MarkedPosition(text)) {
        // An item's own mark is recorded even when that letter is already taken, so two marked
        // items can share a letter.
        taken += text[*marked].toLower();
        return text;
    }
    const auto isFree = [&](qsizetype i) {
        return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower());
    };
    std::optional<qsizetype> chosen;
    // First pass: word initials. For "Questions per Quiz" with q taken, Q is skipped and p at 10
    // is chosen, giving "Questions &per Quiz".
    for (qsizetype i = 0; i < text.size() && !chosen; ++i)
        if ((i == 0 || text[i - 1].isSpace()) && isFree(i))
            chosen = i;
    // Second pass: any free letter or digit anywhere in the text.
    for (qsizetype i = 0; i < text.size() && !chosen; ++i)
        if (text[i] != '&' && isFree(i))
            chosen = i;
    if (!chosen)
        return text;
    taken += text[*chosen].toLower();
    QString marked = text;
    marked.insert(*chosen, '&');
    return marked;
}

void CMenuMnemonics::Assign(QMenuBar& bar) {
    AssignAll(bar.actions());
}

void CMenuMnemonics::AssignAll(const QList<QAction*>& actions) {
    // A new taken string per call makes mnemonics unique only among one menu's items; submenus
    // recurse with their own.
    QString taken;
    // Marks first, so an item that has its letter keeps it whatever comes before it.
    for (const QAction* action : actions)
        if (const auto marked = MarkedPosition(action->text()))
            taken += action->text()[*marked].toLower();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        if (!MarkedPosition(action->text()))
            action->setText(Marked(action->text(), taken));
        if (const QMenu* menu = action->menu())
            AssignAll(menu->actions());
    }
}
