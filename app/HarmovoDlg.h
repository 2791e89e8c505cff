#pragma once
// Harmovo's main window: builds the form and hands each of its widgets to one owner, routes
// every command to the object that carries it out, starts up and shuts down in order, passes
// the piano's notes to the quiz, keeps the keyboard on the piano and runs the 500 ms tick. The
// learner's choices are one object whose changes everything that shows or sounds them follows.
// The end of each playback is handed over to the GUI thread; everything here runs there.
//
// Who owns which widgets of the form (the one class that changes them; CKeyboardCommands only
// adds keys that press or open them):
//   CHarmovoDlg      the central widget's fonts and size, the menu bar's mnemonics, the command
//                    items (Exit, MIDI Devices, the Help items, About, Statistics), the piano
//                    (which CChoiceFollowers sets as chosen, and whose octave the presenter
//                    moves when a quiz around middle C starts)
//   CQuizPresenter   the quiz area: status line, question group, answer text (its words and
//                    its place, a comparison's too), score line, message area, the four links
//                    (and Submit's place), the raga list, the level radios, and the enabled
//                    state of Start, Stop and Drill Weak Notes (CQuizAnnouncer reads the first
//                    five)
//   CChoiceControls  the items that are choices (modes, raga set, Preferences' switches, Drone
//                    Volume, Sa, Note Color) and the instrument list
//   CKeyNameLabels   the ten key-name labels
//   CAnswerComparison the Compare link, the piano's marks and the comparison's sound; its
//                    words are shown through the presenter
//   CQuizSummary     its own panel over the question area

#include "Choices.h"
#include "MicrophoneManager.h"
#include "SoundDesk.h"
#include "events/Event.h"
#include "piano/PianoCtrlListener.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QASession.h"
#include "quiz/QuestionPlayer.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CChoiceControls;
class CChoiceFollowers;
class CDrillLauncher;
class CAnswerComparison;
class CKeyNameLabels;
class CMIDIKeyboard;
class CQuizPresenter;
class CQuizRecorder;
class CStatisticsOpener;
class CQuizSummary;
class QSettings;

namespace Ui {
class HarmovoDlg;
}

struct SHarmovoDlgOptions {
    // Off in tests, which call Tick themselves.
    bool startTickTimer = true;
    // Playback pace; tests shorten it.
    std::optional<CQuestionPlayer::STiming> playerTiming;
    // Where the manual is looked for; the executable's folder when empty.
    QString manualFolder;
    // Open the MIDI devices once the window has been painted, not in Initialize: the window
    // shows at once, and a slow device (an audio server, a MIDI client) brings its box over it.
    bool openDevicesWhenShown = false;
    // The learning record's file; the application's data folder when empty.
    QString recordPath;
    // Milliseconds since the epoch (UTC) for the record; the system clock when empty.
    std::function<std::int64_t()> clock;
    // Runs on the thread that brings an older record up to date, before it starts (tests).
    std::function<void()> recordUpgradeHold;
    // Runs on the record's writer thread once the record is open, before any write (tests
    // hold the writer there while the quiz goes on).
    std::function<void()> recordWriteHold;
    // The seed of the weak-notes drill's choices; the time when empty.
    std::optional<std::uint32_t> drillSeed;
};

class CHarmovoDlg : public QMainWindow, public CPianoCtrlListener, public Tamsu::CEventReceiver {
    Q_OBJECT
public:
    // settings: the store read at start-up and written at close.
    explicit CHarmovoDlg(QSettings& settings, SHarmovoDlgOptions options = {},
                         QWidget* parent = nullptr);
    ~CHarmovoDlg() override;

    // The start-up sequence: piano, devices, stored settings, the question player, the tick.
    // With openDevicesWhenShown the devices open after the first paint, then hear the
    // instrument.
    void Initialize();
    // One tick of the quiz (the timer calls it every 500 ms).
    void Tick();
    // Waits until every answer handed to the learning record is in the file, and acts on what
    // the writes found (tests read the file or the Statistics window after it).
    void FlushRecord();

    CQASession& Session() { return m_session; }
    CMIDIKeyboard& Piano();
    CSoundDesk& Desk() { return *m_desk; }
    CMicrophoneManager& Microphone() { return *m_microphone; }
    midi::CMIDIOutDevice& OutDevice() { return m_desk->OutDevice(); }
    midi::CMIDIInDevice& InDevice() { return m_desk->InDevice(); }
    CChoices& Choices() { return m_choices; }
    // The naming as stored: 0 Carnatic, 1 Western.
    int Mode() const { return m_choices.Value(CChoices::Choice::Naming); }
    bool KeyNamesShown() const { return m_choices.KeyNames(); }
    bool IsTickRunning() const { return m_tickTimer.isActive(); }

    // Piano listener: notes from the mouse, the computer keyboard and MIDI input.
    void OnNoteOn(CPianoCtrl* sender, unsigned char note) override;
    void OnNoteOff(CPianoCtrl* sender, unsigned char note) override;
    void OnOctaveChanged(CPianoCtrl* sender, unsigned char octave) override;
    void OnKeyDown(CPianoCtrl* sender, unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
    void OnKeyUp(CPianoCtrl* sender, unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;

    // Event handlers.
    void OnPlayed(const Tamsu::CEventSource* sender, Tamsu::CEventHandlerArgs* args);
    void OnTestComplete(const Tamsu::CEventSource* sender, Tamsu::CEventHandlerArgs* args);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectCommands();
    void Shutdown();
    void SaveSettings();

    // Commands.
    void OnStart();
    void OnStop();
    void OnHelp(const char* anchor);
    void OnAbout();

    // A note from the MIDI input, already sounded: lights the key, and the quiz takes it.
    void PlayIncoming(bool on, std::uint8_t note);
    void RaisePlayed(std::uint64_t playback);

    std::unique_ptr<Ui::HarmovoDlg> m_ui;
    SHarmovoDlgOptions m_options;
    QSettings& m_settings;
    std::unique_ptr<CSoundDesk> m_desk; // before the player, which sounds through it
    std::unique_ptr<CMicrophoneManager> m_microphone;
    CChoices m_choices;
    CPlaybackLink m_link;
    CQASession m_session;
    CQuestionPlayer m_player;
    QTimer m_tickTimer;
    std::unique_ptr<CKeyNameLabels> m_keyNames;
    std::unique_ptr<CQuizPresenter> m_quiz;
    CAnswerComparison* m_compare = nullptr; // a child of the window
    std::unique_ptr<CQuizSummary> m_summary;
    std::unique_ptr<CQuizRecorder> m_recorder;
    std::unique_ptr<CStatisticsOpener> m_statistics;
    std::unique_ptr<CDrillLauncher> m_drill; // goes before the record its drill keeps state in
    std::unique_ptr<CChoiceControls> m_choiceControls;
    std::unique_ptr<CChoiceFollowers> m_followers;
    bool m_bTickCreated = false; // the start-up sequence got as far as the tick
    bool m_bShutDown = false;
    bool m_bEnterDown = false; // the piano saw Enter go down
};
