#pragma once
// The drill's plan in the Statistics window: the items asked so far, those due first (weakest
// box first), then the others by when they are due; the items not asked yet are counted, not
// listed, as a level may have over a thousand of them.

#include "stats/DrillPlan.h"

#include <QWidget>

class QLabel;
class QTreeWidget;

class CDrillPlanView : public QWidget {
    Q_OBJECT
public:
    explicit CDrillPlanView(QWidget* parent = nullptr);

    void SetPlan(const stats::SDrillPlan& plan);

private:
    QLabel* m_title = nullptr;
    QTreeWidget* m_items = nullptr;
};
