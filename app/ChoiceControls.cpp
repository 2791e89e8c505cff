/*
 * Connects the main window's choice controls to CChoices in both directions. Each control's
 * command writes its choice, and bindings or Follow callbacks write the choice back into the
 * control, whoever changed it. Every command ends by emitting used, which hands the keyboard back
 * to the piano. Every pointer in SControls must be non-null. The instrument list is filled before
 * its signal is connected, so filling it sets no instrument.
 */
#include "ChoiceControls.h"

#include "Choices.h"
#include "DroneVolumeMenu.h"
#include "GeneralMidi.h"
#include "QuizPresenter.h"
#include "music/Level.h"
#include "music/NoteNames.h"
#include "music/NoteRange.h"
#include "piano/QtColor.h"
#include "platform/AccessibleComboBox.h"
#include "platform/ColorChooser.h"
#include "platform/DialogRunner.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QInputDialog>
#include <QSignalBlocker>

#include <utility>

CChoiceControls::CChoiceControls(QWidget& owner, const SControls& controls, CChoices& choices,
                                 CQuizPresenter& quiz, CSoundDesk& desk)
    : m_owner(owner), m_ui(controls), m_choices(choices), m_quiz(quiz) {
    using Choice = CChoices::Choice;
    // An item's index is its position in kGeneralMidiPrograms, and that index is passed to
    // SetInstrument as the program.
    for (std::string_view name : kGeneralMidiPrograms)
        m_ui.instrumentList->addItem(QString::fromUtf8(name.data(), qsizetype(name.size())));

    // Each group makes its pair exclusive, so checking one item unchecks the other.
    auto* modes = new QActionGroup(this);
    modes->addAction(m_ui.actionCarnaticMode);
    modes->addAction(m_ui.actionWesternMode);
    auto* ragas = new QActionGroup(this);
    ragas->addAction(m_ui.actionFirstThreeRagas);
    ragas->addAction(m_ui.actionAllRagas);

    connect(m_ui.actionCarnaticMode, &QAction::triggered, this,
            [this] { OnModeCommand(music::Naming::Carnatic); });
    connect(m_ui.actionWesternMode, &QAction::triggered, this,
            [this] { OnModeCommand(music::Naming::Western); });
    connect(m_ui.actionNoteColor, &QAction::triggered, this, &CChoiceControls::OnNoteColor);
    connect(m_ui.actionSa, &QAction::triggered, this, &CChoiceControls::OnSa);
    // The step picked in the submenu is stored as the drone volume; the Follow below moves the
    // submenu's step when the choice changes elsewhere.
    m_droneVolume =
        new CDroneVolumeMenu(*m_ui.menuPreferences, *m_ui.actionDrone, desk.Drone(), this);
    connect(m_droneVolume, &CDroneVolumeMenu::chosen, this, [this] {
        m_choices.SetDroneVolume(m_droneVolume->Step());
        emit used();
    });
    connect(m_ui.instrumentList, &QComboBox::currentIndexChanged, this, [this](int program) {
        m_choices.SetInstrument(program);
        emit used();
    });

    // Menu items that are choices: the item sets its choice, and the choice checks the item.
    const std::pair<QAction*, Choice> switches[] = {
        {m_ui.actionWaitBeforeRetry, Choice::WaitBeforeRetry},
        {m_ui.actionWaitBeforeNewQuestion, Choice::WaitBeforeNewQuestion},
        {m_ui.actionDisplayKeyNames, Choice::KeyNames},
        {m_ui.actionArrowKeysMoveBetweenKeys, Choice::ArrowKeys},
        {m_ui.actionShowComputerKeys, Choice::ComputerKeys},
        {m_ui.actionDrone, Choice::Drone},
        {m_ui.actionJustIntonation, Choice::JustIntonation}};
    // Both raga items set one choice, AllRagas: 0 for the first three ragas and 1 for all of them.
    const std::pair<QAction*, int> ragaSets[] = {{m_ui.actionFirstThreeRagas, 0},
                                                 {m_ui.actionAllRagas, 1}};
    for (const auto& [action, choice] : switches) {
        m_choices.BindSwitch(*action, choice);
        connect(action, &QAction::triggered, this, &CChoiceControls::used);
    }
    for (const auto& [action, all] : ragaSets) {
        m_choices.BindItem(*action, Choice::AllRagas, all);
        connect(action, &QAction::triggered, this, &CChoiceControls::used);
    }

    // Followers repaint a control from its choice, so a choice set by anything else shows here
    // too.
    m_choices.Follow({Choice::Naming}, this, [this] { ShowMode(); });
    m_choices.Follow({Choice::DroneVolume}, this,
                     [this] { m_droneVolume->SetStep(m_choices.DroneVolume()); });
    m_choices.Follow({Choice::Instrument}, this, [this] {
        // Blocking signals stops this echo from firing currentIndexChanged, which would store the
        // instrument again and emit used.
        const QSignalBlocker quiet(m_ui.instrumentList);
        m_ui.instrumentList->setCurrentIndex(m_choices.Instrument());
    });
    connect(&desk, &CSoundDesk::TuningOfferChanged, this, &CChoiceControls::ShowTuningOffer);
}

void CChoiceControls::OnModeCommand(music::Naming naming) {
    // The refusal applies only while a quiz runs at the Scale / Raga level. The triggered item has
    // already taken the check mark, so ShowMode moves it back.
    if (m_quiz.IsRunning() && m_choices.Level().IsScaleOrRaga()) {
        platform::ShowMessageBox(
            &m_owner,
            "Sorry, You cannot change the Mode on this level while a QA Session is active.",
            "Restricted !!", platform::MessageIcon::Information);
        ShowMode(); // puts the check mark back on the mode in force
    } else {
        m_choices.SetNaming(naming);
        // The Scale / Raga radio asks ragas in Carnatic mode and scales in Western mode.
        if (!m_quiz.IsRunning() && m_choices.Level().IsScaleOrRaga())
            m_quiz.ChooseLevelRadio(music::Level::kScaleRagaRadio);
    }
    emit used();
}

void CChoiceControls::ShowMode() {
    (m_choices.Naming() == music::Naming::Carnatic ? m_ui.actionCarnaticMode
                                                   : m_ui.actionWesternMode)
        ->setChecked(true);
}

void CChoiceControls::OnSa() {
    QInputDialog dialog(&m_owner);
    dialog.setObjectName("saDialog");
    dialog.setWindowTitle("Sa (Tonic)");
    dialog.setLabelText("The note Carnatic names count from (Sa):");
    QStringList notes;
    // There is one entry for each note of the middle octave, in Western names, so an entry's index
    // is the Sa value. The stored Sa must be a valid index into this list.
    for (int note = music::kMiddleOctave.lowest; note <= music::kMiddleOctave.highest; ++note)
        notes << QString::fromUtf8(music::PitchName({music::Naming::Western, 0}, note).data());
    dialog.setComboBoxItems(notes);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(notes[m_choices.Sa()]);
    if (auto* box = dialog.findChild<QComboBox*>())
        platform::CAccessibleComboBox::Adopt(*box); // each note chosen is spoken
    // Cancelling, or a text that is not in the list, leaves Sa as it was; used is emitted either
    // way.
    if (platform::RunDialog(dialog) == QDialog::Accepted && notes.contains(dialog.textValue()))
        m_choices.SetSa(int(notes.indexOf(dialog.textValue())));
    emit used();
}

void CChoiceControls::OnNoteColor() {
    // A cancelled chooser returns nothing, and the note color stays as it was.
    if (const auto chosen = platform::ChooseColor(&m_owner, piano::ToQColor(m_choices.NoteColor())))
        m_choices.SetNoteColor(piano::FromQColor(*chosen));
    emit used();
}

void CChoiceControls::ShowTuningOffer(CSoundDesk::TuningOffer offer) {
    using Offer = CSoundDesk::TuningOffer;
    // Only Offered enables the item; for each other offer the status tip gives the reason it is
    // disabled.
    m_ui.actionJustIntonation->setEnabled(offer == Offer::Offered);
    m_ui.actionJustIntonation->setStatusTip(
        offer == Offer::Offered
            ? "Tunes the built-in synthesizer so that each svara is its pure ratio above Sa"
        : offer == Offer::NeedsCarnatic
            ? "Just intonation is tuned to Sa: choose Carnatic Mode to use it"
            : "Only the Built-in Synthesizer can be retuned: other MIDI devices stay "
              "equal-tempered");
}
