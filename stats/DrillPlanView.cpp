/*
 * Shows a drill plan as a title above a three-column list. SetPlan rebuilds both on every call. At
 * a level the drill does not ask, it hides the list and explains why in the title. Otherwise it
 * keeps only the entries already asked, sorts them, counts those due and those not asked for the
 * title, and lists each one with its box numbered from 1 and its due time in words.
 */
#include "DrillPlanView.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

CDrillPlanView::CDrillPlanView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel;
    m_title->setObjectName("drillPlanTitle");
    m_title->setWordWrap(true);
    m_items = new QTreeWidget;
    m_items->setObjectName("drillPlanItems");
    m_items->setRootIsDecorated(false);
    m_items->setSelectionMode(QAbstractItemView::NoSelection);
    m_items->setHeaderLabels({"Item", "Box", "Due"});
    m_items->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_title);
    layout->addWidget(m_items, 1);
}

void CDrillPlanView::SetPlan(const stats::SDrillPlan& plan) {
    m_items->clear();
    // Hidden rather than removed, so a later drillable plan shows the list again.
    m_items->setVisible(plan.drillable);
    if (!plan.drillable) {
        m_title->setText(
            QString("There is no drill plan at \"%1\": Drill Weak Notes asks notes, one at a "
                    "time or in groups, while this level asks scales and ragas by name.\n\nTo "
                    "see a plan, choose a level of notes in the main window (Single Note - Mid "
                    "Octave, Single Note - Anywhere, Multi Note - Mid Octave or Multi Note - "
                    "Anywhere); Test | Drill Weak Notes then drills the notes of that level you "
                    "miss most.")
                .arg(plan.level));
        return;
    }
    // Box -1 marks an item never asked; those items are only counted in the title, never listed.
    std::vector<stats::SDrillPlanEntry> asked;
    std::copy_if(plan.entries.begin(), plan.entries.end(), std::back_inserter(asked),
                 [](const auto& entry) { return entry.box >= 0; });
    // Due first, the weakest box first; then the rest in the order they fall due.
    std::stable_sort(asked.begin(), asked.end(), [](const auto& a, const auto& b) {
        const bool aDue = a.dueIn <= 0;
        const bool bDue = b.dueIn <= 0;
        // Due entries order by box, then by dueIn. Entries not yet due all carry 0 in the middle
        // place, so they order by dueIn alone. For example, due boxes 2 and 0 and pending dueIn 3
        // and 1 come out as box 0, box 2, dueIn 1, dueIn 3. stable_sort keeps ties in the plan's
        // order.
        return std::make_tuple(!aDue, aDue ? a.box : 0, a.dueIn) <
               std::make_tuple(!bDue, bDue ? b.box : 0, b.dueIn);
    });
    const auto due = std::count_if(asked.begin(), asked.end(),
                                   [](const auto& entry) { return entry.dueIn <= 0; });
    // Cannot underflow, as asked was copied out of the same entries.
    const std::size_t unasked = plan.entries.size() - asked.size();
    m_title->setText(QString("Drill Weak Notes at \"%1\": %2 due now, %3 not asked yet. Box 1 "
                             "holds what you miss; an item moves up a box each time you name it "
                             "at once, and comes back less often.")
                         .arg(plan.level)
                         .arg(due)
                         .arg(unasked));
    for (const stats::SDrillPlanEntry& entry : asked) {
        const QString when = entry.dueIn <= 0   ? QString("now")
                             : entry.dueIn == 1 ? QString("after 1 question")
                                                : QString("after %1 questions").arg(entry.dueIn);
        // The box is shown counted from 1, so box 0 reads as "1", matching the title's "Box 1".
        m_items->addTopLevelItem(
            new QTreeWidgetItem({entry.item, QString::number(entry.box + 1), when}));
    }
}
