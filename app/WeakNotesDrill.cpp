/*
 * Keeps one SLevel per drill level in m_levels. Ensure starts a load through CDrillLoader once
 * pending record writes are done. Arrived merges the loaded schedule with the answers heard
 * meanwhile. Learn routes each judged answer to every level whose items have the same note count,
 * and Keep encodes each level's learnt schedule back through the keep hook. Next asks the chosen
 * level's live schedule, building one from nothing when no load has finished.
 */
#include "WeakNotesDrill.h"

#include "quiz/DrillStateCodec.h"
#include "quiz/QASession.h"

CWeakNotesDrill::CWeakNotesDrill(SHooks hooks, std::uint32_t seed)
    : m_hooks(std::move(hooks)), m_seed(seed),
      m_loader(std::make_unique<CDrillLoader>(
          [this](CDrillLoader::SLoaded loaded) { Arrived(std::move(loaded)); })) {}

CWeakNotesDrill::~CWeakNotesDrill() = default;

bool CWeakNotesDrill::Ensure(int level, const QString& recordPath) {
    // operator[] adds the level on first use; once loading is set, Learn queues answers for it.
    SLevel& state = m_levels[level];
    if (state.live)
        return true; // learnt already, and kept up to date by every answer since
    if (!state.loading) {
        state.loading = true;
        state.path = recordPath;
        LoadAfterWrites(level, std::nullopt);
    }
    return false;
}

void CWeakNotesDrill::LoadAfterWrites(int level, std::optional<CDrillLoader::SBase> base) {
    auto load = [this, level, base = std::move(base)] {
        // The path is read from m_levels when the load runs, not when it is queued.
        m_loader->Load(level, m_levels[level].path, m_seed, ItemSize(level), base);
    };
    if (m_hooks.afterWrites)
        m_hooks.afterWrites(std::move(load));
    else
        load();
}

void CWeakNotesDrill::Arrived(CDrillLoader::SLoaded loaded) {
    SLevel& state = m_levels[loaded.level];
    // Replaying heard here as well would learn those answers a second time, so they are dropped
    // and the record is read again with this schedule as the base.
    if (!state.heard.empty() && loaded.read && m_hooks.recording && m_hooks.recording()) {
        // The answers given meanwhile went into the record: learnt from there, after what
        // this load read.
        state.heard.clear();
        LoadAfterWrites(loaded.level,
                        CDrillLoader::SBase{std::move(loaded.schedule), loaded.lastAttempt});
        return;
    }
    for (const quiz::SDrillAnswer& answer : state.heard)
        loaded.schedule.Record(answer);
    state.heard.clear();
    state.loading = false;
    state.fromRecord = loaded.read;
    // learnt is copied before live takes the schedule; the two start equal, and Learn records each
    // later answer into both.
    state.learnt = loaded.schedule;
    state.live = std::move(loaded.schedule);
    // Answers learnt from the record are not learnt again at the next start.
    state.changed = loaded.read && loaded.learnt > 0;
    if (state.changed)
        Keep();
    if (m_hooks.ready)
        m_hooks.ready(loaded.level, loaded.problem);
}

const quiz::CDrillScheduler* CWeakNotesDrill::Schedule(int level) const {
    const auto found = m_levels.find(level);
    return found == m_levels.end() || !found->second.live ? nullptr : &*found->second.live;
}

void CWeakNotesDrill::Keep() {
    for (auto& [level, state] : m_levels) {
        // A keep that fails leaves changed set, so the next Keep tries again. A schedule built
        // from nothing is never kept, because its fromRecord stays false.
        if (!state.fromRecord || !state.changed || !state.learnt || !m_hooks.keep)
            continue;
        const std::string bytes = quiz::CDrillStateCodec::Encode(*state.learnt);
        if (m_hooks.keep(level, QByteArray(bytes.data(), qsizetype(bytes.size()))))
            state.changed = false;
    }
}

quiz::Question CWeakNotesDrill::Next() {
    SLevel& state = m_levels[m_level];
    if (!state.live) { // never got ready: a drill from nothing
        state.live.emplace(quiz::CDrillScheduler::ItemsForLevel(m_level), m_seed);
        state.learnt = state.live;
    }
    state.live->Allow(m_notes);
    return state.live->Next();
}

void CWeakNotesDrill::OnQuestionAsked(const CQASession&) {
    m_timing.NewQuestion();
}

void CWeakNotesDrill::OnQuestionPlayed(const CQASession&) {
    m_timing.Played(m_hooks.now());
}

void CWeakNotesDrill::OnAnswerSubmitted(const CQASession&) {
    m_timing.Submitted(m_hooks.now());
}

void CWeakNotesDrill::OnAnswerJudged(const CQASession& session, bool right) {
    const CAnswerTiming::SAnswer timing = m_timing.Judged(m_hooks.now());
    // An answer with no current question is dropped, though its timing has already been consumed.
    if (session.CurrentIndex() < 0 ||
        static_cast<std::size_t>(session.CurrentIndex()) >= session.Questions().size())
        return;
    // Every quiz teaches the drill, not only the drills: the picture stays the learner's own.
    quiz::SDrillAnswer answer;
    answer.item = session.Questions()[static_cast<std::size_t>(session.CurrentIndex())];
    answer.played = session.Answer();
    answer.right = right;
    answer.firstTry = session.Retries() == 0;
    answer.seconds = timing.seconds;
    Learn(answer);
}

void CWeakNotesDrill::Learn(const quiz::SDrillAnswer& answer) {
    for (auto& [level, state] : m_levels) {
        if (answer.item.size() != ItemSize(level))
            continue;
        if (state.loading) {
            // A level that is neither loading nor ready ignores the answer.
            state.heard.push_back(answer);
        } else if (state.live) {
            state.live->Record(answer);
            state.learnt->Record(answer);
            state.changed = true;
        }
    }
}
