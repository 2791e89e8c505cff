#pragma once
// Preferences | "Drone Volume": a submenu of checkable loudness steps for the drone, placed
// just after the "Drone" item. Choosing a step sets the drone's velocity at once (heard from
// its next pluck); the question's notes are never touched.

#include <QObject>

class CDrone;
class QAction;
class QMenu;

class CDroneVolumeMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to menu after `after`; parent owns this object.
    CDroneVolumeMenu(QMenu& menu, QAction& after, CDrone& drone, QObject* parent);

    // Checks the step and gives the drone its velocity; a step that names none means the
    // default.
    void SetStep(int step);
    int Step() const { return m_step; }

signals:
    // The learner chose a step from the menu.
    void chosen();

private:
    CDrone& m_drone;
    QMenu* m_menu = nullptr;
    int m_step = 0;
};
