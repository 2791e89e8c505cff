#pragma once
// The keyboard's way to the main window's commands that have no key of their own: Start and
// Stop, the quiz's links, and the level, instrument and scale/raga choices, whose controls
// never take the focus (the piano keeps it, and its keys). Every key here is one the piano does
// not use: its note keys are letters and , . ; / without Ctrl, F1-F5 choose its octave, and it
// keeps Tab, Backspace, Enter, Escape and the arrows. The menus show the keys of their items
// (Start, Stop); the links tell theirs to a screen reader; all are listed in the manual's Key
// Bindings.

#include <QKeySequence>
#include <QObject>

class CLinkLabel;
class QAction;
class QComboBox;
class QGroupBox;
class QMainWindow;
class QRadioButton;

class CKeyboardCommands : public QObject {
    Q_OBJECT
public:
    static inline const QKeySequence kStart{"Ctrl+T"};
    static inline const QKeySequence kStop{"Ctrl+Shift+T"};
    static inline const QKeySequence kReplayQuestion{"F6"};
    static inline const QKeySequence kPlayTheAnswer{"F7"};
    static inline const QKeySequence kSubmit{"F8"};
    static inline const QKeySequence kNextQuestion{"F9"};
    static inline const QKeySequence kCompare{"F10"};
    static inline const QKeySequence kLevel{"Ctrl+L"};
    static inline const QKeySequence kInstrument{"Ctrl+I"};
    static inline const QKeySequence kScaleOrRaga{"Ctrl+R"};

    // The widgets the keys reach, by their names in the form. Others own them: the keys only
    // press, open or label them.
    struct STargets {
        QAction* actionStart;
        QAction* actionStop;
        CLinkLabel* replayQuestionLink;
        CLinkLabel* playAnswerLink;
        CLinkLabel* submitLink;
        CLinkLabel* nextQuestionLink;
        CLinkLabel* compareLink;
        QComboBox* instrumentList;
        QComboBox* ragaList;
        QGroupBox* levelGroup;
        QRadioButton* level0Radio;
        QRadioButton* level1Radio;
        QRadioButton* level2Radio;
        QRadioButton* level3Radio;
        QRadioButton* scaleRagaRadio;
    };

    CKeyboardCommands(QMainWindow& window, const STargets& ui);

private:
    QAction* AddKey(const QString& name, const QKeySequence& keys);
    void ShowLevelMenu();
    // Drops an Enter that reaches a list already closed by it.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QMainWindow& m_window;
    STargets m_ui;
};
