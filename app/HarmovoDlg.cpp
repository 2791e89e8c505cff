#include "HarmovoDlg.h"

#include "AboutDlg.h"
#include "AnswerComparison.h"
#include "AppResources.h"
#include "ChoiceControls.h"
#include "ChoiceFollowers.h"
#include "DrillLauncher.h"
#include "FullNameList.h"
#include "HelpLauncher.h"
#include "KeyNameLabels.h"
#include "KeyboardCommands.h"
#include "MenuMnemonics.h"
#include "PracticeMenus.h"
#include "QuizPresenter.h"
#include "QuizRecorder.h"
#include "QuizSummary.h"
#include "RecordStatusLine.h"
#include "Settings.h"
#include "StatisticsOpener.h"
#include "WeakNotesDrill.h"
#include "midi/MIDIStatus.h"
#include "music/Level.h"
#include "piano/MIDIKeyboard.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"
#include "quiz/RandomSource.h"
#include "ui_HarmovoDlg.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLayout>
#include <QSettings>

#include <utility>

namespace {

constexpr int kTickMs = 500;
using midi::kNoteOff;
using midi::kNoteOn;
constexpr std::uint8_t kVelocity = midi::kFullVelocity;
constexpr int kEnterKey = 13;

using platform::ShowError;

// Told once, at close, when the store refused the write.
void ShowSettingsNotSaved(QWidget* owner, const QString& file) {
    ShowError(owner, QString("Harmovo could not save its settings in\n%1\n\nThe choices of this "
                             "session (mode, key names, note colour, octave, instrument, level, "
                             "waits, MIDI devices and score) will not be remembered; the next "
                             "start uses the settings saved before. Nothing else is affected. "
                             "Check that this file and its folder can be written.")
                         .arg(QDir::toNativeSeparators(file)));
}

} // namespace

CHarmovoDlg::CHarmovoDlg(QSettings& settings, SHarmovoDlgOptions options, QWidget* parent)
    : QMainWindow(parent), m_ui(std::make_unique<Ui::HarmovoDlg>()), m_options(std::move(options)),
      m_settings(settings), m_desk(std::make_unique<CSoundDesk>(*this)),
      m_microphone(std::make_unique<CMicrophoneManager>(*this)), m_session(m_link),
      m_player(m_link, m_desk->OutDevice()) {
    InitHarmovoResources();
    m_ui->setupUi(this);
    // The layout was drawn for a narrow dialog font: a semi-condensed face keeps every text
    // inside its control.
    QFont font = m_ui->centralWidget->font();
    font.setStretch(QFont::SemiCondensed);
    m_ui->centralWidget->setFont(font);
    // The Next Question link's place is narrower still than its text in that face.
    font.setStretch(QFont::Condensed);
    m_ui->nextQuestionLink->setFont(font);
    setWindowIcon(HarmovoIcon());
    // A fixed window, as laid out in the form; the menu and status bar come on top.
    m_ui->centralWidget->setFixedSize(600, 408);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The box cannot grow past its neighbours; the open list shows every name in full.
    new CFullNameList(*m_ui->ragaList);
    m_ui->messageArea->SetHtml(
        "<font face=\"Verdana\" size=\"8pt\">Use the Piano below to practice the notes or the "
        "<i>Test | Start</i> menu option to start a QA Session</font>");

    const Ui::HarmovoDlg& ui = *m_ui;
    m_keyNames = std::make_unique<CKeyNameLabels>(
        std::array<CKeyNameLabel*, CKeyNameLabels::kOctaves>{
            ui.naturalKeyLabel0, ui.naturalKeyLabel1, ui.naturalKeyLabel2, ui.naturalKeyLabel3,
            ui.naturalKeyLabel4},
        std::array<CKeyNameLabel*, CKeyNameLabels::kOctaves>{ui.sharpKeyLabel0, ui.sharpKeyLabel1,
                                                             ui.sharpKeyLabel2, ui.sharpKeyLabel3,
                                                             ui.sharpKeyLabel4});
    m_quiz = std::make_unique<CQuizPresenter>(
        *this,
        CQuizPresenter::SWidgets{ui.statusLine, ui.questionGroup, ui.answerText, ui.scoreLine,
                                 ui.messageArea, ui.replayQuestionLink, ui.playAnswerLink,
                                 ui.submitLink, ui.nextQuestionLink, ui.ragaList, ui.level0Radio,
                                 ui.level1Radio, ui.level2Radio, ui.level3Radio, ui.scaleRagaRadio,
                                 ui.actionStart, ui.actionStop, ui.actionDrill},
        m_session, m_link, Piano(), m_choices);
    m_quiz->FillCandidates();
    m_compare = new CAnswerComparison(*ui.compareLink, m_session, *m_quiz, Piano(), m_choices,
                                      *m_desk, m_link, this);
    m_summary = std::make_unique<CQuizSummary>(*ui.centralWidget, *ui.actionStatistics, m_choices,
                                               m_options.clock);
    connect(m_desk.get(), &CSoundDesk::NotePlayed, this, &CHarmovoDlg::PlayIncoming);

    const auto now =
        m_options.clock ? m_options.clock : [] { return QDateTime::currentMSecsSinceEpoch(); };
    CQuizRecorder::SHooks hooks;
    hooks.context = [this] {
        return CQuizRecorder::SContext{Mode(), m_choices.Instrument(), m_desk->OutputName(),
                                       static_cast<int>(m_choices.Context())};
    };
    hooks.recorded = [this] { m_statistics->Refresh(); };
    hooks.now = now;
    // After the box of whatever is being done when the record fails, not inside it.
    hooks.report = [this](const QString& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { ShowError(this, text); }, Qt::QueuedConnection);
    };
    hooks.status = [line = new CRecordStatusLine(*statusBar())](const QString& text) {
        line->Show(text);
    };
    hooks.upgradeHold = m_options.recordUpgradeHold;
    hooks.writeHold = m_options.recordWriteHold;
    m_recorder = std::make_unique<CQuizRecorder>(std::move(hooks));
    m_statistics =
        std::make_unique<CStatisticsOpener>(*this, *m_recorder, m_choices, m_options.clock);
    m_drill = std::make_unique<CDrillLauncher>(
        *this, m_session, *m_quiz, *m_recorder, m_choices, *m_statistics, now,
        m_options.drillSeed.value_or(CRandomSource::TimeSeed()));
    connect(m_drill.get(), &CDrillLauncher::ready, this,
            [this](CQuestionSource* drill) { m_quiz->Start(m_bTickCreated, drill); });

    if (m_options.playerTiming) {
        m_player.SetTiming(*m_options.playerTiming);
        m_compare->SetPeriod(m_options.playerTiming->shortListPeriod);
    }
    // The player's thread only hands over; the GUI thread raises the event and shows errors.
    m_player.SetPlayedNotifier([this](std::uint64_t playback) {
        QMetaObject::invokeMethod(
            this, [this, playback] { RaisePlayed(playback); }, Qt::QueuedConnection);
    });
    m_player.SetSendErrorNotifier(m_desk->OutputErrorNotifier());

    m_tickTimer.setInterval(kTickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &CHarmovoDlg::Tick);
    ConnectCommands();
    new CPracticeMenus(*m_ui->menuPreferences, m_choices, m_session, m_link, Piano(), this);
    CMenuMnemonics::Assign(*m_ui->menuBar);
}

CHarmovoDlg::~CHarmovoDlg() {
    // The piano's last calls (the releases and notes of keys held, told as it loses the focus)
    // come now, while this window is whole, not from the base class's destructor.
    hide();
    m_desk->Silence();
    m_session.RemoveObserver(m_recorder.get());
    m_session.RemoveObserver(&m_drill->Drill());
    m_session.RemoveObserver(m_summary.get());
    // Nothing may call back into this window once it starts to go: end the player, then the
    // input, before any member is destroyed.
    m_player.Quit();
    m_desk->CloseDevices();
}

CMIDIKeyboard& CHarmovoDlg::Piano() {
    return *m_ui->piano;
}

void CHarmovoDlg::ConnectCommands() {
    const Ui::HarmovoDlg& ui = *m_ui;
    const auto focusPiano = [this] { Piano().setFocus(); };
    connect(ui.actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui.actionStart, &QAction::triggered, this, &CHarmovoDlg::OnStart);
    connect(ui.actionStop, &QAction::triggered, this, &CHarmovoDlg::OnStop);
    connect(ui.actionDrill, &QAction::triggered, m_drill.get(), &CDrillLauncher::Launch);
    connect(ui.actionStatistics, &QAction::triggered, m_statistics.get(), &CStatisticsOpener::Open);
    connect(ui.actionMidiDevices, &QAction::triggered, this, [this] {
        m_desk->ChooseDevices();
        Piano().setFocus();
    });
    connect(ui.actionMicrophone, &QAction::triggered, this, [this] {
        m_microphone->Choose();
        Piano().setFocus();
    });
    connect(ui.actionHowDoI, &QAction::triggered, this,
            [this] { OnHelp(CHelpLauncher::kHowItWorks); });
    connect(ui.actionKeyBindings, &QAction::triggered, this,
            [this] { OnHelp(CHelpLauncher::kKeyBindings); });
    connect(ui.actionAbout, &QAction::triggered, this, &CHarmovoDlg::OnAbout);

    // The learner's choices: what sets and shows them, then what follows them.
    m_choiceControls = std::make_unique<CChoiceControls>(
        *this,
        CChoiceControls::SControls{
            ui.actionCarnaticMode, ui.actionWesternMode, ui.actionFirstThreeRagas,
            ui.actionAllRagas, ui.actionWaitBeforeRetry, ui.actionWaitBeforeNewQuestion,
            ui.actionDisplayKeyNames, ui.actionArrowKeysMoveBetweenKeys, ui.actionShowComputerKeys,
            ui.actionDrone, ui.actionJustIntonation, ui.actionSa, ui.actionNoteColor,
            ui.menuPreferences, ui.instrumentList},
        m_choices, *m_quiz, *m_desk);
    connect(m_choiceControls.get(), &CChoiceControls::used, this, focusPiano);
    m_keyNames->Follow(m_choices, *this);
    m_followers =
        std::make_unique<CChoiceFollowers>(m_choices, Piano(), *m_desk, m_session, *m_quiz);

    connect(ui.ragaList, &QComboBox::activated, this, [this] { m_quiz->OnRagaSelected(); });
    const QRadioButton* radios[] = {ui.level0Radio, ui.level1Radio, ui.level2Radio, ui.level3Radio,
                                    ui.scaleRagaRadio};
    for (int radio = 0; radio < music::Level::kRadios; ++radio)
        connect(radios[radio], &QRadioButton::clicked, this,
                [this, radio] { m_quiz->ChooseLevelRadio(radio); });
    connect(ui.submitLink, &CLinkLabel::activated, this, [this] { m_quiz->Submit(); });
    connect(ui.replayQuestionLink, &CLinkLabel::activated, this,
            [this] { m_quiz->ReplayQuestion(); });
    connect(ui.nextQuestionLink, &CLinkLabel::activated, this, [this] { m_quiz->NextQuestion(); });
    connect(ui.playAnswerLink, &CLinkLabel::activated, this, [this] { m_quiz->PlayAnswer(); });
    connect(ui.compareLink, &CLinkLabel::activated, m_compare, &CAnswerComparison::Compare);
    // A child of the window, which owns the keys.
    new CKeyboardCommands(
        *this, CKeyboardCommands::STargets{ui.actionStart, ui.actionStop, ui.replayQuestionLink,
                                           ui.playAnswerLink, ui.submitLink, ui.nextQuestionLink,
                                           ui.compareLink, ui.instrumentList, ui.ragaList,
                                           ui.levelGroup, ui.level0Radio, ui.level1Radio,
                                           ui.level2Radio, ui.level3Radio, ui.scaleRagaRadio});
}

void CHarmovoDlg::Initialize() {
    CMIDIKeyboard& piano = Piano();
    piano.Initialize();
    m_keyNames->Place(piano);
    piano.AddListener(this);

    CSettings stored;
    stored.Load(m_settings);

    // A device that fails is reported and the rest of the start-up goes on, so the quiz and
    // the settings keep working without it.
    if (m_options.openDevicesWhenShown)
        m_desk->OpenStoredWhenShown(stored);
    else
        m_desk->OpenStored(stored);
    m_microphone->OpenStored(stored.m_microphoneName);

    // Every follower takes its stored choice; the drone starts at the end.
    m_choices.Load(m_settings);
    if (!stored.m_strScore.isEmpty())
        m_quiz->ShowLastScore(stored.m_strScore);

    m_recorder->Open(m_options.recordPath.isEmpty() ? record::CLearningRecord::DefaultPath()
                                                    : m_options.recordPath);
    // The drill learns each answer before the record tells the Statistics window of it.
    m_session.AddObserver(&m_drill->Drill());
    m_session.AddObserver(m_recorder.get());
    m_session.AddObserver(m_summary.get());
    m_session.TestComplete().Subscribe(this, &CHarmovoDlg::OnTestComplete);
    m_link.m_evtPlayed.Subscribe(this, &CHarmovoDlg::OnPlayed);
    m_player.Start();
    m_followers->StartSound();
    m_bTickCreated = true;
    if (m_options.startTickTimer)
        m_tickTimer.start();
    piano.setFocus();
}

void CHarmovoDlg::Tick() {
    m_quiz->Tick();
    m_compare->Update();
}

void CHarmovoDlg::closeEvent(QCloseEvent* event) {
    Shutdown();
    event->accept();
}

void CHarmovoDlg::Shutdown() {
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    // File | Exit ends the program even while the Statistics window is open.
    m_statistics->Close();
    m_desk->Silence();
    m_player.Quit();
    m_tickTimer.stop();
    OnStop();
    // Every answer handed to the record is in the file before it closes.
    m_recorder->Close();
    SaveSettings();
}

void CHarmovoDlg::FlushRecord() {
    m_recorder->Flush();
}

void CHarmovoDlg::SaveSettings() {
    CSettings values;
    m_desk->Store(values);
    values.m_microphoneName = m_microphone->Name();
    values.m_strScore = QString::fromStdString(m_session.GetScoreLine());
    m_choices.Save(m_settings);
    if (!values.Save(m_settings, m_session.QuestionCount() > 0))
        ShowSettingsNotSaved(this, m_settings.fileName());
}

void CHarmovoDlg::OnStart() {
    // A quiz keeps the Sa and the ragas it started with.
    m_session.SetScaleOptions({m_choices.Sa(), m_choices.AllRagas()});
    m_quiz->Start(m_bTickCreated);
}

void CHarmovoDlg::OnStop() {
    m_quiz->Stop();
    m_compare->Update();
}

void CHarmovoDlg::OnHelp(const char* anchor) {
    const QString folder = m_options.manualFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                            : m_options.manualFolder;
    CHelpLauncher(folder).Open(this, anchor);
    Piano().setFocus();
}

void CHarmovoDlg::OnAbout() {
    CAboutDlg about(this);
    platform::RunDialog(about);
    Piano().setFocus();
}

void CHarmovoDlg::OnNoteOn(CPianoCtrl* /*sender*/, unsigned char note) {
    m_desk->SendNote(kNoteOn, note, kVelocity);
    m_quiz->OnNotePlayed(note);
}

void CHarmovoDlg::OnNoteOff(CPianoCtrl* /*sender*/, unsigned char note) {
    m_desk->SendNote(kNoteOff, note, 0);
    m_quiz->OnNoteReleased();
    Piano().setFocus();
}

void CHarmovoDlg::OnOctaveChanged(CPianoCtrl* /*sender*/, unsigned char octave) {
    m_choices.SetOctave(octave);
}

void CHarmovoDlg::OnKeyDown(CPianoCtrl* /*sender*/, unsigned nChar, unsigned /*nRepCnt*/,
                            unsigned /*nFlags*/) {
    if (nChar == kEnterKey)
        m_bEnterDown = true;
}

void CHarmovoDlg::OnKeyUp(CPianoCtrl* /*sender*/, unsigned nChar, unsigned /*nRepCnt*/,
                          unsigned /*nFlags*/) {
    // Only an Enter pressed on the piano: the Enter that chose in a list or closed a box went
    // down there, and its release alone must not act a second time.
    if (nChar == kEnterKey && std::exchange(m_bEnterDown, false))
        m_quiz->OnEnter();
}

void CHarmovoDlg::PlayIncoming(bool on, std::uint8_t note) {
    CMIDIKeyboard& piano = Piano();
    if (on)
        piano.NoteOn(note, piano.GetNoteColor());
    else
        piano.NoteOff(note);
}

void CHarmovoDlg::RaisePlayed(std::uint64_t playback) {
    CPlayedArgs args(playback);
    m_link.m_evtPlayed.Raise(nullptr, &args);
}

void CHarmovoDlg::OnPlayed(const Tamsu::CEventSource*, Tamsu::CEventHandlerArgs* args) {
    m_quiz->OnPlayed(CPlayedArgs::Of(args));
    m_compare->Update();
}

void CHarmovoDlg::OnTestComplete(const Tamsu::CEventSource*, Tamsu::CEventHandlerArgs*) {
    OnStop();
}
