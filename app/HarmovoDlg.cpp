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
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kVelocity = 127;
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
    m_quiz = std::make_unique<CQuizPresenter>(*this, *m_ui, m_session, m_link, Piano(), m_spelling);
    m_quiz->FillCandidates();
    connect(m_desk.get(), &CSoundDesk::NotePlayed, this, &CHarmovoDlg::PlayIncoming);
    connect(m_desk.get(), &CSoundDesk::TuningOfferChanged, this, &CHarmovoDlg::ShowTuningOffer);
    CQuizRecorder::SHooks hooks;
    hooks.context = [this] {
        return CQuizRecorder::SContext{Mode(), m_ui->instrumentList->currentIndex(),
                                       m_desk->OutputName()};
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

    connect(m_ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(m_ui->actionStart, &QAction::triggered, this, &CHarmovoDlg::OnStart);
    connect(m_ui->actionStop, &QAction::triggered, this, &CHarmovoDlg::OnStop);
    connect(m_ui->actionDrill, &QAction::triggered, this, &CHarmovoDlg::OnDrill);
    connect(m_ui->actionWaitBeforeRetry, &QAction::triggered, this,
            [this] { m_quiz->ToggleWaitBeforeRetry(); });
    connect(m_ui->actionWaitBeforeNewQuestion, &QAction::triggered, this,
            [this] { m_quiz->ToggleWaitBeforeNewQuestion(); });
    connect(m_ui->actionCarnaticMode, &QAction::triggered, this,
            [this] { OnModeCommand(music::Naming::Carnatic); });
    connect(m_ui->actionWesternMode, &QAction::triggered, this,
            [this] { OnModeCommand(music::Naming::Western); });
    connect(m_ui->actionDisplayKeyNames, &QAction::triggered, this,
            &CHarmovoDlg::OnDisplayKeyNames);
    connect(m_ui->actionArrowKeysMoveBetweenKeys, &QAction::toggled, this, [this](bool on) {
        Piano().SetArrowKeyNavigation(on);
        Piano().setFocus();
    });
    connect(m_ui->actionShowComputerKeys, &QAction::toggled, this, [this](bool on) {
        Piano().SetShowComputerKeys(on);
        Piano().setFocus();
    });
    connect(m_ui->actionNoteColor, &QAction::triggered, this, &CHarmovoDlg::OnNoteColor);
    connect(m_ui->actionSa, &QAction::triggered, this, &CHarmovoDlg::OnSa);
    connect(m_ui->actionDrone, &QAction::triggered, this, [this](bool on) {
        m_bDrone = on;
        ApplyDrone();
        Piano().setFocus();
    });
    m_droneVolume =
        new CDroneVolumeMenu(*m_ui->menuPreferences, *m_ui->actionDrone, m_desk->Drone(), this);
    connect(m_droneVolume, &CDroneVolumeMenu::chosen, this, [this] { Piano().setFocus(); });
    connect(m_ui->actionJustIntonation, &QAction::triggered, this, [this](bool on) {
        m_bJustIntonation = on;
        ApplyTuning();
        Piano().setFocus();
    });
    auto* ragas = new QActionGroup(this);
    ragas->addAction(m_ui->actionFirstThreeRagas);
    ragas->addAction(m_ui->actionAllRagas);
    connect(m_ui->actionFirstThreeRagas, &QAction::triggered, this,
            [this] { OnRagasInQuiz(false); });
    connect(m_ui->actionAllRagas, &QAction::triggered, this, [this] { OnRagasInQuiz(true); });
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

    connect(m_ui->instrumentList, &QComboBox::currentIndexChanged, this, [this](int program) {
        m_desk->SetProgram(program);
        Piano().setFocus();
    });
    connect(m_ui->ragaList, &QComboBox::activated, this, [this] { m_quiz->OnRagaSelected(); });

    const QRadioButton* radios[] = {m_ui->level0Radio, m_ui->level1Radio, m_ui->level2Radio,
                                    m_ui->level3Radio, m_ui->scaleRagaRadio};
    for (int radio = 0; radio < music::Level::kRadios; ++radio)
        connect(radios[radio], &QRadioButton::clicked, this, [this, radio] {
            m_quiz->ChooseLevelRadio(radio);
            ShowDrillPlan();
        });

    connect(m_ui->submitLink, &CLinkLabel::activated, this, [this] { m_quiz->Submit(); });
    connect(m_ui->replayQuestionLink, &CLinkLabel::activated, this,
            [this] { m_quiz->ReplayQuestion(); });
    connect(m_ui->nextQuestionLink, &CLinkLabel::activated, this,
            [this] { m_quiz->NextQuestion(); });
    connect(m_ui->playAnswerLink, &CLinkLabel::activated, this, [this] { m_quiz->PlayAnswer(); });
    m_keys = new CKeyboardCommands(*this, *m_ui);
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

    m_spelling = {music::NamingFromStored(stored.m_nMode), music::ValidSa(stored.m_nSa)};
    m_bDrone = stored.m_nDrone != 0;
    m_bJustIntonation = stored.m_nJustIntonation != 0;
    m_ui->actionDrone->setChecked(m_bDrone);
    m_droneVolume->SetStep(stored.m_droneVolume);
    m_ui->actionJustIntonation->setChecked(m_bJustIntonation);
    m_bAllRagas = stored.m_nAllRagas != 0;
    (m_bAllRagas ? m_ui->actionAllRagas : m_ui->actionFirstThreeRagas)->setChecked(true);
    m_session.m_scaleOptions = {m_spelling.sa, m_bAllRagas};
    ApplyMode();
    m_nKeyNames = stored.m_nKeyNames;
    m_ui->actionDisplayKeyNames->setChecked(m_nKeyNames != 0);
    m_ui->actionArrowKeysMoveBetweenKeys->setChecked(stored.m_arrowKeyNavigation);
    m_ui->actionShowComputerKeys->setChecked(stored.m_showComputerKeys);
    piano.SetNoteColor(stored.m_nNoteColor);
    piano.SetOctave(static_cast<unsigned char>(stored.m_nOctave));
    {
        const QSignalBlocker quiet(m_ui->instrumentList);
        m_ui->instrumentList->setCurrentIndex(stored.m_nInstrument);
    }
    m_desk->SetProgram(m_ui->instrumentList->currentIndex());
    piano.setFocus();
    m_quiz->ShowStoredLevel(stored.m_nLevel);
    m_session.m_bWaitBeforeRetry = stored.m_bWaitBeforeRetry;
    m_session.m_bWaitBeforeNewQuestion = stored.m_bWaitBeforeNewQuestion;
    m_ui->actionWaitBeforeRetry->setChecked(stored.m_bWaitBeforeRetry);
    m_ui->actionWaitBeforeNewQuestion->setChecked(stored.m_bWaitBeforeNewQuestion);
    if (!stored.m_strScore.isEmpty())
        m_quiz->ShowLastScore(stored.m_strScore);

    m_recorder->Open(m_options.recordPath.isEmpty() ? record::CLearningRecord::DefaultPath()
                                                    : m_options.recordPath);
    // The drill learns each answer before the record tells the Statistics window of it.
    m_session.AddObserver(m_drill.get());
    m_session.AddObserver(m_recorder.get());
    m_session.m_evtTestComplete.Subscribe(this, &CHarmovoDlg::OnTestComplete);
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
    values.m_nMode = Mode();
    values.m_nSa = m_spelling.sa;
    values.m_nDrone = m_bDrone ? 1 : 0;
    values.m_droneVolume = m_droneVolume->Step();
    values.m_nJustIntonation = m_bJustIntonation ? 1 : 0;
    values.m_nAllRagas = m_bAllRagas ? 1 : 0;
    values.m_nKeyNames = m_nKeyNames;
    values.m_arrowKeyNavigation = m_ui->actionArrowKeysMoveBetweenKeys->isChecked();
    values.m_showComputerKeys = m_ui->actionShowComputerKeys->isChecked();
    values.m_nNoteColor = Piano().GetNoteColor();
    values.m_nOctave = Piano().GetOctave();
    values.m_nInstrument = m_ui->instrumentList->currentIndex();
    values.m_nLevel = m_session.m_nLevel;
    values.m_bWaitBeforeRetry = m_session.m_bWaitBeforeRetry;
    values.m_bWaitBeforeNewQuestion = m_session.m_bWaitBeforeNewQuestion;
    values.m_strScore = QString::fromStdString(m_session.GetScoreLine());
    if (!values.Save(m_settings, m_session.m_nQuestions > 0))
        ShowSettingsNotSaved(this, m_settings.fileName());
}

void CHarmovoDlg::OnStart() {
    // A quiz keeps the Sa and the ragas it started with.
    m_session.m_scaleOptions = {m_spelling.sa, m_bAllRagas};
    m_quiz->Start(m_bTickCreated);
}

void CHarmovoDlg::OnDrill() {
    if (m_quiz->IsRunning() || !music::Level(m_session.m_nLevel).IsDrillable())
        return;
    // The schedule is got ready off this thread; the drill starts when it arrives.
    m_drillAsked = m_session.m_nLevel;
    if (m_drill->Ensure(m_session.m_nLevel, m_recorder->Path()))
        OnDrillReady(m_session.m_nLevel, QString());
}

void CHarmovoDlg::OnDrillReady(int level, const QString& problem) {
    ShowDrillPlan();
    if (m_drillAsked != level)
        return;
    m_drillAsked.reset();
    // The learner started another quiz or chose another level meanwhile.
    if (m_quiz->IsRunning() || m_session.m_nLevel != level)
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
    const music::Level level(m_session.m_nLevel);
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
            notes << QString::fromStdString(music::NoteText(m_spelling, note));
        plan.entries.push_back({notes.join(" - "), state.box, state.due - schedule.Clock()});
    }
    m_statistics->SetDrillPlan(plan);
}

void CHarmovoDlg::OnStop() {
    m_quiz->Stop();
}

void CHarmovoDlg::OnModeCommand(music::Naming naming) {
    if (m_quiz->IsRunning() && music::Level(m_session.m_nLevel).IsScaleOrRaga()) {
        platform::ShowMessageBox(
            this, "Sorry, You cannot change the Mode on this level while a QA Session is active.",
            "Restricted !!", platform::MessageIcon::Information);
        ApplyMode(); // puts the check mark back on the mode in force
    } else {
        m_spelling.naming = naming;
        ApplyMode();
        // The Scale / Raga radio asks ragas in Carnatic mode and scales in Western mode.
        if (!m_quiz->IsRunning() && music::Level(m_session.m_nLevel).IsScaleOrRaga())
            m_quiz->ChooseLevelRadio(music::Level::kScaleRagaRadio);
    }
    Piano().setFocus();
}

void CHarmovoDlg::ApplyMode() {
    (m_spelling.naming == music::Naming::Carnatic ? m_ui->actionCarnaticMode
                                                  : m_ui->actionWesternMode)
        ->setChecked(true);
    m_keyNames->SetSpelling(m_spelling);
    // A screen reader names the piano's keys as the answer text spells the notes.
    Piano().SetSpelling(m_spelling);
    ApplyTuning();
    if (m_statistics) {
        m_statistics->SetSpelling(m_spelling);
        ShowDrillPlan();
    }
    if (m_quiz->IsRunning())
        m_quiz->ShowAnswer();
}

void CHarmovoDlg::OnDisplayKeyNames() {
    m_nKeyNames = m_nKeyNames == 0 ? 1 : 0;
    OnOctaveChanged(&Piano(), Piano().GetOctave());
    m_ui->actionDisplayKeyNames->setChecked(m_nKeyNames != 0);
    Piano().setFocus();
}

void CHarmovoDlg::OnNoteColor() {
    if (const auto chosen = platform::ChooseColor(this, piano::ToQColor(Piano().GetNoteColor())))
        Piano().SetNoteColor(piano::FromQColor(*chosen));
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
    dialog.setTextValue(notes[m_spelling.sa]);
    if (platform::RunDialog(dialog) == QDialog::Accepted && notes.contains(dialog.textValue())) {
        m_spelling.sa = int(notes.indexOf(dialog.textValue()));
        ApplyMode();
        ApplyDrone();
        OnOctaveChanged(&Piano(), Piano().GetOctave());
    }
    Piano().setFocus();
}

void CHarmovoDlg::ApplyDrone() {
    m_desk->SetDrone(m_bDrone, m_spelling.sa);
}

void CHarmovoDlg::ApplyTuning() {
    m_desk->SetJustIntonation(m_bJustIntonation, m_spelling);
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

void CHarmovoDlg::OnRagasInQuiz(bool all) {
    m_bAllRagas = all;
    // A quiz under way keeps its ragas; the next one takes the choice.
    if (!m_quiz->IsRunning()) {
        m_session.m_scaleOptions.allRagas = all;
        m_quiz->FillCandidates();
    }
    Piano().setFocus();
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
        m_statistics->SetSpelling(m_spelling);
    }
    ShowDrillPlan();
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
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

void CHarmovoDlg::OnOctaveChanged(CPianoCtrl* /*sender*/, unsigned char /*octave*/) {
    m_keyNames->Show(Piano().GetOctave(), m_nKeyNames != 0);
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
