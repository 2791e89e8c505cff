#include "HarmovoDlg.h"

#include "AboutDlg.h"
#include "AppResources.h"
#include "DroneVolumeMenu.h"
#include "FullNameList.h"
#include "GeneralMidi.h"
#include "HelpLauncher.h"
#include "KeyNameLabels.h"
#include "KeyboardCommands.h"
#include "MenuMnemonics.h"
#include "QuizPresenter.h"
#include "QuizRecorder.h"
#include "Settings.h"
#include "WeakNotesDrill.h"
#include "midi/MIDIStatus.h"
#include "music/Level.h"
#include "music/NoteNames.h"
#include "piano/MIDIKeyboard.h"
#include "piano/QtColor.h"
#include "platform/ColorChooser.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"
#include "quiz/RagaTable.h"
#include "stats/StatisticsDlg.h"
#include "ui_HarmovoDlg.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QIcon>
#include <QInputDialog>
#include <QLayout>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace {

constexpr int kTickMs = 500;
using midi::kNoteOn;
using midi::kNoteOff;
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
      m_settings(settings), m_desk(std::make_unique<CSoundDesk>(*this)), m_session(m_link),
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
    setWindowIcon(QIcon(":/harmovo.png"));
    // A fixed window, as laid out in the form; the menu and status bar come on top.
    m_ui->centralWidget->setFixedSize(600, 408);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The box cannot grow past its neighbours; the open list shows every name in full.
    new CFullNameList(*m_ui->ragaList);
    for (std::string_view name : kGeneralMidiPrograms)
        m_ui->instrumentList->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));
    m_ui->messageArea->SetHtml(
        "<font face=\"Verdana\" size=\"8pt\">Use the Piano below to practice the notes or the "
        "<i>Test | Start</i> menu option to start a QA Session</font>");

    m_keyNames = std::make_unique<CKeyNameLabels>(
        std::array<CKeyNameLabel*, CKeyNameLabels::kOctaves>{
            m_ui->naturalKeyLabel0, m_ui->naturalKeyLabel1, m_ui->naturalKeyLabel2,
            m_ui->naturalKeyLabel3, m_ui->naturalKeyLabel4},
        std::array<CKeyNameLabel*, CKeyNameLabels::kOctaves>{
            m_ui->sharpKeyLabel0, m_ui->sharpKeyLabel1, m_ui->sharpKeyLabel2, m_ui->sharpKeyLabel3,
            m_ui->sharpKeyLabel4});
    m_quiz = std::make_unique<CQuizPresenter>(*this, *m_ui, m_session, m_link, Piano(), m_choices);
    m_quiz->FillCandidates();
    connect(m_desk.get(), &CSoundDesk::NotePlayed, this, &CHarmovoDlg::PlayIncoming);
    connect(m_desk.get(), &CSoundDesk::TuningOfferChanged, this, &CHarmovoDlg::ShowTuningOffer);
    CQuizRecorder::SHooks hooks;
    hooks.context = [this] {
        return CQuizRecorder::SContext{Mode(), m_choices.Instrument(), m_desk->OutputName()};
    };
    hooks.recorded = [this] {
        if (m_statistics) {
            m_statistics->Refresh();
            ShowDrillPlan();
        }
    };
    hooks.now =
        m_options.clock ? m_options.clock : [] { return QDateTime::currentMSecsSinceEpoch(); };
    // After the box of whatever is being done when the record fails, not inside it.
    hooks.report = [this](const QString& text) {
        QMetaObject::invokeMethod(
            this, [this, text] { ShowError(this, text); }, Qt::QueuedConnection);
    };
    hooks.upgradeHold = m_options.recordUpgradeHold;
    m_recorder = std::make_unique<CQuizRecorder>(std::move(hooks));
    CWeakNotesDrill::SHooks drillHooks;
    drillHooks.now =
        m_options.clock ? m_options.clock : [] { return QDateTime::currentMSecsSinceEpoch(); };
    drillHooks.keep = [this](int level, const QByteArray& state) {
        return m_recorder->KeepDrillState(level, state);
    };
    drillHooks.recording = [this] { return m_recorder->IsRecording(); };
    drillHooks.ready = [this](int level, const QString& problem) { OnDrillReady(level, problem); };
    m_drill = std::make_unique<CWeakNotesDrill>(
        std::move(drillHooks), m_options.drillSeed.value_or(CRandomSource::TimeSeed()));

    if (m_options.playerTiming)
        m_player.SetTiming(*m_options.playerTiming);
    // The player's thread only hands over; the GUI thread raises the event and shows errors.
    m_player.SetPlayedNotifier([this](std::uint64_t playback) {
        QMetaObject::invokeMethod(
            this, [this, playback] { RaisePlayed(playback); }, Qt::QueuedConnection);
    });
    m_player.SetSendErrorNotifier(m_desk->OutputErrorNotifier());

    m_tickTimer.setInterval(kTickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &CHarmovoDlg::Tick);
    ConnectCommands();
    ConnectChoices();
    CMenuMnemonics::Assign(*m_ui->menuBar);
}

CHarmovoDlg::~CHarmovoDlg() {
    // The piano's last calls (the releases and notes of keys held, told as it loses the focus)
    // come now, while this window is whole, not from the base class's destructor.
    hide();
    m_desk->Silence();
    m_session.RemoveObserver(m_recorder.get());
    m_session.RemoveObserver(m_drill.get());
    // Nothing may call back into this window once it starts to go: end the player, then the
    // input, before any member is destroyed.
    m_player.Quit();
    m_desk->CloseDevices();
}

CMIDIKeyboard& CHarmovoDlg::Piano() {
    return *m_ui->piano;
}

void CHarmovoDlg::ConnectCommands() {
    auto* modes = new QActionGroup(this);
    modes->addAction(m_ui->actionCarnaticMode);
    modes->addAction(m_ui->actionWesternMode);
    auto* ragas = new QActionGroup(this);
    ragas->addAction(m_ui->actionFirstThreeRagas);
    ragas->addAction(m_ui->actionAllRagas);

    connect(m_ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionStart, &QAction::triggered, this, &CHarmovoDlg::OnStart);
    connect(m_ui->actionStop, &QAction::triggered, this, &CHarmovoDlg::OnStop);
    connect(m_ui->actionDrill, &QAction::triggered, this, &CHarmovoDlg::OnDrill);
    connect(m_ui->actionCarnaticMode, &QAction::triggered, this,
            [this] { OnModeCommand(music::Naming::Carnatic); });
    connect(m_ui->actionWesternMode, &QAction::triggered, this,
            [this] { OnModeCommand(music::Naming::Western); });
    connect(m_ui->actionNoteColor, &QAction::triggered, this, &CHarmovoDlg::OnNoteColor);
    connect(m_ui->actionSa, &QAction::triggered, this, &CHarmovoDlg::OnSa);
    m_droneVolume =
        new CDroneVolumeMenu(*m_ui->menuPreferences, *m_ui->actionDrone, m_desk->Drone(), this);
    connect(m_droneVolume, &CDroneVolumeMenu::chosen, this, [this] {
        m_choices.SetDroneVolume(m_droneVolume->Step());
        Piano().setFocus();
    });
    connect(m_ui->actionMidiDevices, &QAction::triggered, this, [this] {
        m_desk->ChooseDevices();
        Piano().setFocus();
    });
    connect(m_ui->actionHowDoI, &QAction::triggered, this,
            [this] { OnHelp(CHelpLauncher::kHowItWorks); });
    connect(m_ui->actionKeyBindings, &QAction::triggered, this,
            [this] { OnHelp(CHelpLauncher::kKeyBindings); });
    connect(m_ui->actionAbout, &QAction::triggered, this, &CHarmovoDlg::OnAbout);
    connect(m_ui->actionStatistics, &QAction::triggered, this, &CHarmovoDlg::OnStatistics);

    connect(m_ui->instrumentList, &QComboBox::currentIndexChanged, this,
            &CHarmovoDlg::OnInstrumentChanged);
    connect(m_ui->ragaList, &QComboBox::activated, this, [this] { m_quiz->OnRagaSelected(); });

    const QRadioButton* radios[] = {m_ui->level0Radio, m_ui->level1Radio, m_ui->level2Radio,
                                    m_ui->level3Radio, m_ui->scaleRagaRadio};
    for (int radio = 0; radio < music::Level::kRadios; ++radio)
        connect(radios[radio], &QRadioButton::clicked, this,
                [this, radio] { m_quiz->ChooseLevelRadio(radio); });

    connect(m_ui->submitLink, &CLinkLabel::activated, this, [this] { m_quiz->Submit(); });
    connect(m_ui->replayQuestionLink, &CLinkLabel::activated, this,
            [this] { m_quiz->ReplayQuestion(); });
    connect(m_ui->nextQuestionLink, &CLinkLabel::activated, this,
            [this] { m_quiz->NextQuestion(); });
    connect(m_ui->playAnswerLink, &CLinkLabel::activated, this, [this] { m_quiz->PlayAnswer(); });
    m_keys = new CKeyboardCommands(*this, *m_ui);
}

void CHarmovoDlg::ConnectChoices() {
    using Choice = CChoices::Choice;
    CChoices& c = m_choices;
    // Menu items that are choices: the item sets its choice, and the choice checks the item.
    const std::pair<QAction*, Choice> switches[] = {
        {m_ui->actionWaitBeforeRetry, Choice::WaitBeforeRetry},
        {m_ui->actionWaitBeforeNewQuestion, Choice::WaitBeforeNewQuestion},
        {m_ui->actionDisplayKeyNames, Choice::KeyNames},
        {m_ui->actionArrowKeysMoveBetweenKeys, Choice::ArrowKeys},
        {m_ui->actionShowComputerKeys, Choice::ComputerKeys},
        {m_ui->actionDrone, Choice::Drone},
        {m_ui->actionJustIntonation, Choice::JustIntonation}};
    const std::pair<QAction*, int> ragaSets[] = {{m_ui->actionFirstThreeRagas, 0},
                                                 {m_ui->actionAllRagas, 1}};
    const auto focusPiano = [this] { Piano().setFocus(); };
    for (const auto& [action, choice] : switches) {
        c.BindSwitch(*action, choice);
        connect(action, &QAction::triggered, this, focusPiano);
    }
    for (const auto& [action, all] : ragaSets) {
        c.BindItem(*action, Choice::AllRagas, all);
        connect(action, &QAction::triggered, this, focusPiano);
    }

    m_keyNames->Follow(c, *this);
    c.Follow({Choice::Naming}, this, [this] { ShowMode(); });
    c.Follow({Choice::Naming, Choice::Sa}, this, [this] {
        // A screen reader names the piano's keys as the answer text spells the notes.
        Piano().SetSpelling(m_choices.Spelling());
        ApplyTuning();
    });
    c.Follow({Choice::ArrowKeys}, this,
             [this] { Piano().SetArrowKeyNavigation(m_choices.ArrowKeys()); });
    c.Follow({Choice::ComputerKeys}, this,
             [this] { Piano().SetShowComputerKeys(m_choices.ComputerKeys()); });
    c.Follow({Choice::NoteColor}, this, [this] { Piano().SetNoteColor(m_choices.NoteColor()); });
    c.Follow({Choice::Octave}, this, [this] {
        if (Piano().GetOctave() != m_choices.Octave())
            Piano().SetOctave(static_cast<unsigned char>(m_choices.Octave()));
    });
    // The drone waits for the end of the start-up.
    c.Follow({Choice::Sa, Choice::Drone}, this, [this] {
        if (m_bTickCreated)
            ApplyDrone();
    });
    c.Follow({Choice::DroneVolume}, this,
             [this] { m_droneVolume->SetStep(m_choices.DroneVolume()); });
    c.Follow({Choice::JustIntonation}, this, [this] { ApplyTuning(); });
    c.Follow({Choice::Instrument}, this, [this] {
        {
            const QSignalBlocker quiet(m_ui->instrumentList);
            m_ui->instrumentList->setCurrentIndex(m_choices.Instrument());
        }
        m_desk->SetProgram(m_choices.Instrument());
    });
    // A quiz under way keeps its Sa and ragas; the next one takes the choice.
    c.Follow({Choice::Sa, Choice::AllRagas}, this, [this] {
        if (!m_quiz->IsRunning()) {
            m_session.SetScaleOptions({m_choices.Sa(), m_choices.AllRagas()});
            m_quiz->FillCandidates();
        }
    });
    c.Follow({Choice::Level}, this, [this] { ShowDrillPlan(); });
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

    // Every follower takes its stored choice; the drone starts at the end.
    m_choices.Load(m_settings);
    if (!stored.m_strScore.isEmpty())
        m_quiz->ShowLastScore(stored.m_strScore);

    m_recorder->Open(m_options.recordPath.isEmpty() ? record::CLearningRecord::DefaultPath()
                                                    : m_options.recordPath);
    // The drill learns each answer before the record tells the Statistics window of it.
    m_session.AddObserver(m_drill.get());
    m_session.AddObserver(m_recorder.get());
    m_session.TestComplete().Subscribe(this, &CHarmovoDlg::OnTestComplete);
    m_link.m_evtPlayed.Subscribe(this, &CHarmovoDlg::OnPlayed);
    m_player.Start();
    ApplyTuning();
    ApplyDrone();
    m_bTickCreated = true;
    if (m_options.startTickTimer)
        m_tickTimer.start();
    piano.setFocus();
}

void CHarmovoDlg::Tick() {
    m_quiz->Tick();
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
    if (m_statistics)
        m_statistics->close();
    m_desk->Silence();
    m_player.Quit();
    m_tickTimer.stop();
    OnStop();
    SaveSettings();
}

void CHarmovoDlg::SaveSettings() {
    CSettings values;
    m_desk->Store(values);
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

void CHarmovoDlg::OnDrill() {
    if (m_quiz->IsRunning() || !m_session.Level().IsDrillable())
        return;
    // The schedule is got ready off this thread; the drill starts when it arrives.
    m_drillAsked = m_session.Level().Number();
    if (m_drill->Ensure(m_session.Level().Number(), m_recorder->Path()))
        OnDrillReady(m_session.Level().Number(), QString());
}

void CHarmovoDlg::OnDrillReady(int level, const QString& problem) {
    ShowDrillPlan();
    if (m_drillAsked != level)
        return;
    m_drillAsked.reset();
    // The learner started another quiz or chose another level meanwhile.
    if (m_quiz->IsRunning() || m_session.Level() != level)
        return;
    if (!problem.isEmpty() && !m_bDrillProblemTold) {
        m_bDrillProblemTold = true;
        platform::ShowMessageBox(
            this,
            QString("The drill cannot read your learning record in\n%1\n(%2).\n\nIt starts "
                    "from what it learns in this run and keeps that until Harmovo closes; the "
                    "quiz works as always.")
                .arg(QDir::toNativeSeparators(m_recorder->Path()), problem),
            "Drill Weak Notes", platform::MessageIcon::Information);
    }
    m_drill->Choose(level);
    m_quiz->Start(m_bTickCreated, m_drill.get());
}

void CHarmovoDlg::ShowDrillPlan() {
    const music::Level level = m_session.Level();
    if (!m_statistics || !level.IsValid())
        return;
    const std::string_view levelName = level.Name();
    if (!level.IsDrillable()) {
        // Named scales and ragas: the drill has nothing to plan, and the tab says so.
        stats::SDrillPlan plan;
        plan.level = QString::fromUtf8(levelName.data(), qsizetype(levelName.size()));
        plan.drillable = false;
        m_statistics->SetDrillPlan(plan);
        return;
    }
    if (!m_drill->Ensure(level.Number(), m_recorder->Path()))
        return; // shown when it arrives
    const quiz::CDrillScheduler& schedule = *m_drill->Schedule(level.Number());
    stats::SDrillPlan plan;
    plan.level = QString::fromUtf8(levelName.data(), qsizetype(levelName.size()));
    for (const quiz::SDrillItemState& state : schedule.Items()) {
        QStringList notes;
        for (quiz::Note note : state.item)
            notes << QString::fromStdString(music::NoteText(m_choices.Spelling(), note));
        plan.entries.push_back({notes.join(" - "), state.box, state.due - schedule.Clock()});
    }
    m_statistics->SetDrillPlan(plan);
}

void CHarmovoDlg::OnStop() {
    m_quiz->Stop();
}

void CHarmovoDlg::OnModeCommand(music::Naming naming) {
    if (m_quiz->IsRunning() && m_choices.Level().IsScaleOrRaga()) {
        platform::ShowMessageBox(
            this, "Sorry, You cannot change the Mode on this level while a QA Session is active.",
            "Restricted !!", platform::MessageIcon::Information);
        ShowMode(); // puts the check mark back on the mode in force
    } else {
        m_choices.SetNaming(naming);
        // The Scale / Raga radio asks ragas in Carnatic mode and scales in Western mode.
        if (!m_quiz->IsRunning() && m_choices.Level().IsScaleOrRaga())
            m_quiz->ChooseLevelRadio(music::Level::kScaleRagaRadio);
    }
    Piano().setFocus();
}

void CHarmovoDlg::ShowMode() {
    (m_choices.Naming() == music::Naming::Carnatic ? m_ui->actionCarnaticMode
                                                   : m_ui->actionWesternMode)
        ->setChecked(true);
}

void CHarmovoDlg::OnNoteColor() {
    if (const auto chosen = platform::ChooseColor(this, piano::ToQColor(m_choices.NoteColor())))
        m_choices.SetNoteColor(piano::FromQColor(*chosen));
    Piano().setFocus();
}

void CHarmovoDlg::OnSa() {
    QInputDialog dialog(this);
    dialog.setObjectName("saDialog");
    dialog.setWindowTitle("Sa (Tonic)");
    dialog.setLabelText("The note Carnatic names count from (Sa):");
    QStringList notes;
    for (int note = music::kMiddleOctave.lowest; note <= music::kMiddleOctave.highest; ++note)
        notes << QString::fromUtf8(music::PitchName({music::Naming::Western, 0}, note).data());
    dialog.setComboBoxItems(notes);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(notes[m_choices.Sa()]);
    if (platform::RunDialog(dialog) == QDialog::Accepted && notes.contains(dialog.textValue()))
        m_choices.SetSa(int(notes.indexOf(dialog.textValue())));
    Piano().setFocus();
}

void CHarmovoDlg::ApplyDrone() {
    m_desk->SetDrone(m_choices.Drone(), m_choices.Sa());
}

void CHarmovoDlg::ApplyTuning() {
    m_desk->SetJustIntonation(m_choices.JustIntonation(), m_choices.Spelling());
}

void CHarmovoDlg::ShowTuningOffer(CSoundDesk::TuningOffer offer) {
    using Offer = CSoundDesk::TuningOffer;
    m_ui->actionJustIntonation->setEnabled(offer == Offer::Offered);
    m_ui->actionJustIntonation->setStatusTip(
        offer == Offer::Offered
            ? "Tunes the built-in synthesizer so that each svara is its pure ratio above Sa"
        : offer == Offer::NeedsCarnatic
            ? "Just intonation is tuned to Sa: choose Carnatic Mode to use it"
            : "Only the Built-in Synthesizer can be retuned: other MIDI devices stay "
              "equal-tempered");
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

void CHarmovoDlg::OnStatistics() {
    if (!m_statistics) {
        SStatisticsOptions options;
        if (m_options.clock)
            options.nowMs = m_options.clock;
        options.scaleSameAs = [](const QString& name) {
            const SScaleEntry* entry = CRagaTable::Find(name.toStdString());
            return entry != nullptr
                       ? QString::fromUtf8(entry->sameAs.data(), qsizetype(entry->sameAs.size()))
                       : QString();
        };
        m_statistics = new CStatisticsDlg(m_recorder->Path(), std::move(options), this);
        // Its own window beside the quiz, not a sheet over it.
        m_statistics->setWindowFlag(Qt::Window);
        m_statistics->SetSpelling(m_choices.Spelling());
        m_choices.Follow({CChoices::Choice::Naming, CChoices::Choice::Sa}, m_statistics, [this] {
            m_statistics->SetSpelling(m_choices.Spelling());
            ShowDrillPlan();
        });
    }
    ShowDrillPlan();
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void CHarmovoDlg::OnInstrumentChanged(int program) {
    m_choices.SetInstrument(program);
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
}

void CHarmovoDlg::OnTestComplete(const Tamsu::CEventSource*, Tamsu::CEventHandlerArgs*) {
    OnStop();
}
