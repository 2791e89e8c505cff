/*
 * Starts the weak-notes drill for the session's level and keeps the statistics window's drill plan
 * current. It builds a CWeakNotesDrill whose hooks read the time, keep state through the recorder
 * and call Arrived when a level's schedule is ready. Launch asks for that schedule. Arrived, once
 * the schedule matches the level asked for, filters it by the notes to practise and emits ready.
 * ShowPlan runs when the statistics opener asks, when level, notes or Sa change, and at each
 * arrival.
 */
#include "DrillLauncher.h"

#include "Choices.h"
#include "QuizPresenter.h"
#include "QuizRecorder.h"
#include "StatisticsOpener.h"
#include "WeakNotesDrill.h"
#include "music/NoteNames.h"
#include "platform/MessageBox.h"
#include "quiz/QASession.h"
#include "stats/StatisticsDlg.h"

#include <QDir>
#include <QStringList>

#include <utility>

CDrillLauncher::CDrillLauncher(QWidget& owner, const CQASession& session,
                               const CQuizPresenter& quiz, CQuizRecorder& recorder,
                               CChoices& choices, CStatisticsOpener& statistics,
                               std::function<std::int64_t()> now, std::uint32_t seed)
    : m_owner(owner), m_session(session), m_quiz(quiz), m_recorder(recorder), m_choices(choices),
      m_statistics(statistics) {
    CWeakNotesDrill::SHooks hooks;
    hooks.now = std::move(now);
    hooks.keep = [this](int level, const QByteArray& state) {
        return m_recorder.KeepDrillState(level, state);
    };
    hooks.recording = [this] { return m_recorder.IsRecording(); };
    hooks.ready = [this](int level, const QString& problem) { Arrived(level, problem); };
    hooks.afterWrites = [this](std::function<void()> then) {
        m_recorder.AfterWrites(this, std::move(then));
    };
    m_drill = std::make_unique<CWeakNotesDrill>(std::move(hooks), seed);
    connect(&m_statistics, &CStatisticsOpener::planWanted, this, &CDrillLauncher::ShowPlan);
    // Sa is followed too, because the practised notes are taken relative to Sa and the plan spells
    // notes with it.
    m_choices.Follow(
        {CChoices::Choice::Level, CChoices::Choice::NotesToPractise, CChoices::Choice::Sa}, this,
        [this] { ShowPlan(); });
}

CDrillLauncher::~CDrillLauncher() = default;

void CDrillLauncher::Launch() {
    if (m_quiz.IsRunning() || !m_session.Level().IsDrillable())
        return;
    // The schedule is got ready off this thread; the drill starts when it arrives.
    m_asked = m_session.Level().Number();
    // m_asked is set before Ensure so that Arrived, whether called just below or later, knows this
    // level was asked for. A true result means the schedule is already ready, so Arrived runs at
    // once with no problem to report.
    if (m_drill->Ensure(m_session.Level().Number(), m_recorder.Path()))
        Arrived(m_session.Level().Number(), QString());
}

void CDrillLauncher::Arrived(int level, const QString& problem) {
    ShowPlan();
    // An arrival for a level not asked for, such as one requested only by ShowPlan's Ensure, just
    // refreshes the plan.
    if (m_asked != level)
        return;
    m_asked.reset();
    // The learner started another quiz or chose another level meanwhile.
    if (m_quiz.IsRunning() || m_session.Level() != level)
        return;
    // The record problem is told at most once in this launcher's life, however many drills start.
    if (!problem.isEmpty() && !m_problemTold) {
        m_problemTold = true;
        platform::ShowMessageBox(
            &m_owner,
            QString("The drill cannot read your learning record in\n%1\n(%2).\n\nIt starts "
                    "from what it learns in this run and keeps that until Harmovo closes; the "
                    "quiz works as always.")
                .arg(QDir::toNativeSeparators(m_recorder.Path()), problem),
            "Drill Weak Notes", platform::MessageIcon::Information);
    }
    const quiz::PitchClasses notes = Notes();
    if (m_drill->Schedule(level) != nullptr) {
        // A copy is filtered so the check leaves the drill's own schedule untouched. With no
        // schedule for the level, the check is skipped and the drill is chosen anyway.
        quiz::CDrillScheduler allowed = *m_drill->Schedule(level);
        allowed.Allow(notes);
        if (allowed.AllowedCount() == 0) {
            platform::ShowMessageBox(
                &m_owner,
                QString("The notes chosen to practise (%1) give the drill nothing to ask at "
                        "this level.\n\nChoose other notes in Preferences, or another level; "
                        "the quiz works as always.")
                    .arg(QString::fromStdString(
                        quiz::CPractice::NameOf(m_choices.NotesToPractise()))),
                "Drill Weak Notes", platform::MessageIcon::Information);
            return;
        }
    }
    m_drill->Choose(level, notes);
    emit ready(m_drill.get());
}

void CDrillLauncher::ShowPlan() {
    CStatisticsDlg* window = m_statistics.Window();
    const music::Level level = m_session.Level();
    // Without an open statistics window there is nothing to fill, and an invalid level has no name
    // to show.
    if (window == nullptr || !level.IsValid())
        return;
    const std::string_view levelName = level.Name();
    stats::SDrillPlan plan;
    plan.level = QString::fromUtf8(levelName.data(), qsizetype(levelName.size()));
    if (!level.IsDrillable()) {
        // Named scales and ragas: the drill has nothing to plan, and the tab says so.
        plan.drillable = false;
        window->SetDrillPlan(plan);
        return;
    }
    if (!m_drill->Ensure(level.Number(), m_recorder.Path()))
        return; // shown when it arrives
    const quiz::CDrillScheduler& schedule = *m_drill->Schedule(level.Number());
    const quiz::PitchClasses allowed = Notes();
    for (const quiz::SDrillItemState& state : schedule.Items()) {
        // Only what the drill would ask; the rest waits, its state kept.
        if (!quiz::CDrillScheduler::AllNotesAmong(state.item, allowed))
            continue;
        QStringList notes;
        for (quiz::Note note : state.item)
            notes << QString::fromStdString(music::NoteText(m_choices.Spelling(), note));
        // The third field is the time left until the item is due by the schedule's clock; it is
        // negative for an item already overdue.
        plan.entries.push_back({notes.join(" - "), state.box, state.due - schedule.Clock()});
    }
    window->SetDrillPlan(plan);
}

quiz::PitchClasses CDrillLauncher::Notes() const {
    // NotesOf is given Sa, so a change of Sa can change these notes even when NotesToPractise
    // stays the same.
    return quiz::CPractice::NotesOf(m_choices.NotesToPractise(), m_choices.Sa());
}
