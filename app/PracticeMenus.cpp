/*
 * Builds the practice submenus of Preferences and keeps the quiz session, the playback link and
 * the piano in step with the choices behind them. Each item is bound to a choice value through
 * CChoices, so checking it changes the choice. Follow then reruns the matching Apply method
 * whenever any choice in its list changes. The constructor also runs every Apply once after the
 * menus exist, so the stored choices take effect without waiting for a change.
 */
#include "PracticeMenus.h"

#include "Choices.h"
#include "piano/MIDIKeyboard.h"
#include "quiz/Drone.h"
#include "quiz/PlaybackLink.h"
#include "quiz/Practice.h"
#include "quiz/QASession.h"
#include "quiz/RagaTable.h"

#include <QActionGroup>
#include <QMenu>

namespace {

using Choice = CChoices::Choice;

// One checkable item: its object name, its visible text and the choice value it selects.
struct SItem {
    const char* name; // objectName, for tests and the manual
    const char* text;
    int value;
};

} // namespace

CPracticeMenus::CPracticeMenus(QMenu& preferences, CChoices& choices, CQASession& session,
                               CPlaybackLink& link, CMIDIKeyboard& piano, QObject* parent)
    : QObject(parent), m_choices(choices), m_session(session), m_link(link), m_piano(piano) {
    AddMenus(preferences);
    // Naming and Sa appear in several lists because the cadence, the notes of a raga or scale, and
    // the key shift each depend on them.
    choices.Follow({Choice::Context, Choice::Naming, Choice::Sa}, this, [this] { ApplyContext(); });
    choices.Follow({Choice::Tempo}, this, [this] { m_link.SetTempo(m_choices.Tempo()); });
    choices.Follow({Choice::NotesToPractise, Choice::Sa, Choice::QuestionsPerQuiz}, this,
                   [this] { ApplyPractice(); });
    choices.Follow({Choice::KeysFromSa, Choice::Naming, Choice::Sa}, this,
                   [this] { ApplyKeysFromSa(); });
    ApplyContext();
    m_link.SetTempo(m_choices.Tempo());
    ApplyPractice();
    ApplyKeysFromSa();
}

void CPracticeMenus::AddMenus(QMenu& preferences) {
    preferences.addSeparator();
    // Fills a menu with exclusive checkable items and checks the one equal to the current value;
    // if the stored value matches no item, none is checked. Each item is bound to the choice.
    const auto group = [this](QMenu& menu, const char* name, Choice choice,
                              std::initializer_list<SItem> items) {
        menu.setObjectName(name);
        // Parented to the menu, so the exclusivity lasts exactly as long as the menu does.
        auto* exclusive = new QActionGroup(&menu);
        for (const SItem& item : items) {
            QAction* action = menu.addAction(item.text);
            action->setObjectName(item.name);
            action->setCheckable(true);
            action->setChecked(m_choices.Value(choice) == item.value);
            exclusive->addAction(action);
            m_choices.BindItem(*action, choice, item.value);
        }
    };
    // Each value is the number of questions in the item's text, with 0 for Off; no item gives 4.
    group(*preferences.addMenu("Context"), "menuContext", Choice::Context,
          {{"actionContextOff", "Off", 0},
           {"actionCadenceEach", "Cadence Before Each Question", 1},
           {"actionCadenceEvery2", "Cadence Every 2 Questions", 2},
           {"actionCadenceEvery3", "Cadence Every 3 Questions", 3},
           {"actionCadenceEvery5", "Cadence Every 5 Questions", 5}});

    // All twelve, then the ragas and the scales of the table, each as a set of notes.
    QMenu* notes = preferences.addMenu("Notes to Practise");
    notes->setObjectName("menuNotesToPractise");
    // One group for the whole Notes menu, across its Ragas and Scales submenus, so only one item
    // is checked among all three.
    auto* exclusive = new QActionGroup(notes);
    const auto add = [this, exclusive](QMenu& menu, const QString& name, int value) {
        QAction* action = menu.addAction(QString::fromStdString(quiz::CPractice::NameOf(value)));
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(m_choices.NotesToPractise() == value);
        exclusive->addAction(action);
        m_choices.BindItem(*action, Choice::NotesToPractise, value);
    };
    add(*notes, "actionNotesAllTwelve", quiz::CPractice::kAllTwelve);
    QMenu* ragas = notes->addMenu("Ragas");
    // Values are kRagaBase or kScaleBase plus the table index, and object names carry the same
    // index, e.g. actionNotesRaga0 for the first raga.
    for (int i = 0; i < int(CRagaTable::Ragas().size()); ++i)
        add(*ragas, QString("actionNotesRaga%1").arg(i), quiz::CPractice::kRagaBase + i);
    QMenu* scales = notes->addMenu("Scales");
    for (int i = 0; i < int(CRagaTable::Scales().size()); ++i)
        add(*scales, QString("actionNotesScale%1").arg(i), quiz::CPractice::kScaleBase + i);

    group(*preferences.addMenu("Tempo"), "menuTempo", Choice::Tempo,
          {{"actionTempoSlowest", "Slowest", int(quiz::Tempo::Slowest)},
           {"actionTempoSlower", "Slower", int(quiz::Tempo::Slower)},
           {"actionTempoDefault", "Default", int(quiz::Tempo::Usual)},
           {"actionTempoFaster", "Faster", int(quiz::Tempo::Faster)}});
    // 0 leaves the length to the level and -1 asks for all questions; ApplyPractice passes the
    // value on unchanged as the length.
    group(*preferences.addMenu("Questions per Quiz"), "menuQuestionsPerQuiz",
          Choice::QuestionsPerQuiz,
          {{"actionQuestionsDefault", "Default for the Level", 0},
           {"actionQuestions10", "10", 10},
           {"actionQuestions20", "20", 20},
           {"actionQuestions50", "50", 50},
           {"actionQuestionsAll", "All", -1}});

    // An on/off switch bound with BindSwitch, so it joins no exclusive group.
    QAction* keysFromSa = preferences.addAction("Keys Start at Sa");
    keysFromSa->setObjectName("actionKeysStartAtSa");
    keysFromSa->setCheckable(true);
    keysFromSa->setStatusTip("In Carnatic mode the labelled octave and the computer keyboard's Z "
                             "begin at Sa");
    keysFromSa->setChecked(m_choices.KeysFromSa());
    m_choices.BindSwitch(*keysFromSa, Choice::KeysFromSa);
}

void CPracticeMenus::ApplyContext() {
    const int sa = m_choices.Sa();
    // The tonic is Sa in both namings; Carnatic sounds it on the drone's instrument.
    const quiz::SCadence cadence =
        m_choices.Naming() == music::Naming::Carnatic
            ? quiz::CPractice::CarnaticCadence(sa, CDrone::kChannel, CDrone::kProgram)
            : quiz::CPractice::WesternCadence(sa);
    m_link.SetContext(m_choices.Context(), cadence);
}

void CPracticeMenus::ApplyPractice() {
    quiz::SPracticeOptions practice;
    practice.notes = quiz::CPractice::NotesOf(m_choices.NotesToPractise(), m_choices.Sa());
    // The raw menu value, so 0 and -1 keep the meanings the menu gives them.
    practice.length = m_choices.QuestionsPerQuiz();
    // Read when the next questionnaire is built: a quiz under way keeps its questions.
    m_session.SetPracticeOptions(practice);
}

void CPracticeMenus::ApplyKeysFromSa() {
    // Rerun on Naming and Sa as well, per the Follow list above, since the shift is read from all
    // the choices at once.
    m_piano.SetKeyShift(m_choices.KeyShift());
}
