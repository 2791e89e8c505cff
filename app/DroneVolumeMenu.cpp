/*
 * Builds the drone-volume submenu from CDroneVolume's steps, one checkable action per step in an
 * exclusive group. SetStep keeps the checked action, m_step and the drone's velocity in step with
 * one another.
 */
#include "DroneVolumeMenu.h"

#include "quiz/Drone.h"
#include "quiz/DroneVolume.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

CDroneVolumeMenu::CDroneVolumeMenu(QMenu& menu, QAction& after, CDrone& drone, QObject* parent)
    : QObject(parent), m_drone(drone) {
    m_menu = new QMenu("Drone Volume", &menu);
    m_menu->setObjectName("menuDroneVolume");
    auto* steps = new QActionGroup(m_menu);
    for (std::size_t i = 0; i < CDroneVolume::kSteps.size(); ++i) {
        const std::string_view text = CDroneVolume::kSteps[i].text;
        QAction* action = m_menu->addAction(QString::fromUtf8(text.data(), qsizetype(text.size())));
        action->setObjectName(QString("actionDroneVolume%1").arg(i));
        action->setCheckable(true);
        steps->addAction(action);
        // A menu choice sets the step and then emits chosen; SetStep called from code emits
        // nothing.
        connect(action, &QAction::triggered, this, [this, i] {
            SetStep(int(i));
            emit chosen();
        });
    }
    // Just after "Drone": the item before the one that follows it, or the menu's end.
    const QList<QAction*> actions = menu.actions();
    const qsizetype at = actions.indexOf(&after);
    // When after is the last action or is not in the menu, before is null and insertMenu appends
    // the submenu at the end.
    QAction* before = at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr;
    menu.insertMenu(before, m_menu);
    SetStep(CDroneVolume::kDefaultStep);
}

void CDroneVolumeMenu::SetStep(int step) {
    m_step = CDroneVolume::Valid(step);
    // The action index equals the step because actions were added in kSteps order; m_step has
    // already passed through Valid.
    m_menu->actions().at(m_step)->setChecked(true);
    m_drone.SetVelocity(CDroneVolume::Velocity(m_step));
}
