#pragma once
// The controls of the main window that are the learner's choices: the mode items, the raga
// set, the on/off items of Preferences, the Drone Volume submenu, Sa (Tonic)..., Note Color...
// and the instrument list. Each sets its choice and shows it as it changes, whoever changed
// it. The mode is refused at the Scale / Raga level while a quiz runs; Just Intonation is
// offered only where the sound can be retuned. GUI thread only.

#include "SoundDesk.h"
#include "music/Naming.h"

#include <QObject>

class CChoices;
class CDroneVolumeMenu;
class CQuizPresenter;
class QAction;
class QComboBox;
class QMenu;
class QWidget;

class CChoiceControls : public QObject {
    Q_OBJECT
public:
    // The form's controls these are, by their names in the form.
    struct SControls {
        QAction* actionCarnaticMode;
        QAction* actionWesternMode;
        QAction* actionFirstThreeRagas;
        QAction* actionAllRagas;
        QAction* actionWaitBeforeRetry;
        QAction* actionWaitBeforeNewQuestion;
        QAction* actionDisplayKeyNames;
        QAction* actionArrowKeysMoveBetweenKeys;
        QAction* actionShowComputerKeys;
        QAction* actionDrone;
        QAction* actionJustIntonation;
        QAction* actionSa;
        QAction* actionNoteColor;
        QMenu* menuPreferences;
        QComboBox* instrumentList;
    };

    // owner: the window the dialogs and boxes belong to.
    CChoiceControls(QWidget& owner, const SControls& controls, CChoices& choices,
                    CQuizPresenter& quiz, CSoundDesk& desk);

signals:
    // A control was used: the piano takes the keyboard back.
    void used();

private:
    void OnModeCommand(music::Naming naming);
    // Checks the mode in force.
    void ShowMode();
    void OnSa();
    void OnNoteColor();
    // The Just Intonation item follows what the output allows.
    void ShowTuningOffer(CSoundDesk::TuningOffer offer);

    QWidget& m_owner;
    SControls m_ui;
    CChoices& m_choices;
    CQuizPresenter& m_quiz;
    CDroneVolumeMenu* m_droneVolume = nullptr; // a child of this
};
