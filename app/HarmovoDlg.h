#pragma once
// Harmovo's main window: owns the piano, the sound desk, the question player and the quiz,
// routes every command, runs the 500 ms tick and remembers the settings when it closes. The
// learner's choices are one object whose changes everything that shows or sounds them follows.
// The end of each playback is handed over to the GUI thread; everything here runs there.

#include "Choices.h"
#include "events/Event.h"
#include "SoundDesk.h"
#include "music/Naming.h"
#include "piano/PianoCtrlListener.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QASession.h"
#include "quiz/QuestionPlayer.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class CAnswerComparison;
class CDroneVolumeMenu;
class CSettings;
class CKeyNameLabels;
class CKeyboardCommands;
class CMIDIKeyboard;
class CQuizPresenter;
class CQuizRecorder;
class CQuizSummary;
class CStatisticsDlg;
class CWeakNotesDrill;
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
    // The seed of the weak-notes drill's choices; the time when empty.
    std::optional<std::uint32_t> drillSeed;
};

class CHarmovoDlg : public QMainWindow,
                    public CPianoCtrlListener,
                    public Tamsu::CEventReceiver {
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

    CQASession& Session() { return m_session; }
    CMIDIKeyboard& Piano();
    CSoundDesk& Desk() { return *m_desk; }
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
    // Whatever shows or sounds a choice follows it from here on.
    void ConnectChoices();
    void Shutdown();
    void SaveSettings();

    // Commands.
    void OnStart();
    void OnStop();
    void OnModeCommand(music::Naming naming);
    void OnNoteColor();
    void OnSa();
    // The drone sounds while it is chosen, on the tonic.
    void ApplyDrone();
    void ApplyTuning();
    // The Just Intonation item follows what the output allows.
    void ShowTuningOffer(CSoundDesk::TuningOffer offer);
    void OnHelp(const char* anchor);
    void OnAbout();
    void OnInstrumentChanged(int program);
    void OnStatistics();
    void OnDrill();
    // A level's drill schedule arrived from the record: the drill asked for starts.
    void OnDrillReady(int level, const QString& problem);
    // Gives the Statistics window, when open, the drill's plan of the level chosen.
    void ShowDrillPlan();

    // Checks the mode in force in the menu.
    void ShowMode();
    // A note from the MIDI input, already sounded: lights the key, and the quiz takes it.
    void PlayIncoming(bool on, std::uint8_t note);
    void RaisePlayed(std::uint64_t playback);

    std::unique_ptr<Ui::HarmovoDlg> m_ui;
    SHarmovoDlgOptions m_options;
    QSettings& m_settings;
    std::unique_ptr<CSoundDesk> m_desk; // before the player, which sounds through it
    CChoices m_choices;
    CPlaybackLink m_link;
    CQASession m_session;
    CQuestionPlayer m_player;
    CDroneVolumeMenu* m_droneVolume = nullptr; // a child of the window
    QTimer m_tickTimer;
    std::unique_ptr<CKeyNameLabels> m_keyNames;
    std::unique_ptr<CQuizPresenter> m_quiz;
    CAnswerComparison* m_compare = nullptr; // a child of the window
    std::unique_ptr<CQuizSummary> m_summary;
    CKeyboardCommands* m_keys = nullptr; // a child of the window
    std::unique_ptr<CQuizRecorder> m_recorder;
    std::unique_ptr<CWeakNotesDrill> m_drill;
    bool m_bDrillProblemTold = false;      // the record's history could not be read
    std::optional<int> m_drillAsked;       // the level of a drill waiting for its schedule
    QPointer<CStatisticsDlg> m_statistics; // made when first asked for; a child of the window
    bool m_bTickCreated = false;                // the start-up sequence got as far as the tick
    bool m_bShutDown = false;
    bool m_bEnterDown = false;      // the piano saw Enter go down
};
