#include "WeakNotesDrill.h"

#include "quiz/QASession.h"
#include "record/AnswerHistory.h"

CWeakNotesDrill::CWeakNotesDrill(std::function<std::int64_t()> now, std::uint32_t seed)
    : m_now(std::move(now)), m_seed(seed) {}

QString CWeakNotesDrill::Prepare(music::Level level, const QString& recordPath) {
    m_level = level;
    return EnsureSchedule(level, recordPath);
}

QString CWeakNotesDrill::EnsureSchedule(music::Level level, const QString& recordPath) {
    if (m_schedules.count(level.Number()) != 0)
        return {}; // learnt already, and kept up to date by every answer since
    auto& schedule =
        m_schedules
            .emplace(level.Number(),
                     quiz::CDrillScheduler(quiz::CDrillScheduler::ItemsForLevel(level), m_seed))
            .first->second;
    const std::size_t size = level.DrillItemNotes();
    const record::SAnswerHistory history = record::ReadAnswerHistory(recordPath, int(size));
    for (const record::SRecordedAnswer& recorded : history.answers) {
        if (recorded.asked.size() != size)
            continue;
        quiz::SDrillAnswer answer;
        answer.item.assign(recorded.asked.begin(), recorded.asked.end());
        answer.played.assign(recorded.answer.begin(), recorded.answer.end());
        answer.right = recorded.right;
        answer.firstTry = recorded.attempt == 1;
        answer.seconds = recorded.seconds;
        schedule.Record(answer);
    }
    return history.problem;
}

const quiz::CDrillScheduler* CWeakNotesDrill::Schedule(music::Level level) const {
    const auto found = m_schedules.find(level.Number());
    return found == m_schedules.end() ? nullptr : &found->second;
}

quiz::Question CWeakNotesDrill::Next() {
    auto found = m_schedules.find(m_level.Number());
    if (found == m_schedules.end()) // never prepared: a drill from nothing
        Prepare(m_level, QString());
    return m_schedules.at(m_level.Number()).Next();
}

void CWeakNotesDrill::OnQuestionAsked(const CQASession&) {
    m_timing.NewQuestion();
}

void CWeakNotesDrill::OnQuestionPlayed(const CQASession&) {
    m_timing.Played(m_now());
}

void CWeakNotesDrill::OnAnswerSubmitted(const CQASession&) {
    m_timing.Submitted(m_now());
}

void CWeakNotesDrill::OnAnswerJudged(const CQASession& session, bool right) {
    const CAnswerTiming::SAnswer timing = m_timing.Judged(m_now());
    if (session.m_nCurrent < 0 ||
        static_cast<std::size_t>(session.m_nCurrent) >= session.m_vecQuestions.size())
        return;
    // Every quiz teaches the drill, not only the drills: the picture stays the learner's own.
    quiz::SDrillAnswer answer;
    answer.item = session.m_vecQuestions[static_cast<std::size_t>(session.m_nCurrent)];
    answer.played = session.m_vecAnswer;
    answer.right = right;
    answer.firstTry = session.m_nRetries == 0;
    answer.seconds = timing.seconds;
    Learn(answer);
}

void CWeakNotesDrill::Learn(const quiz::SDrillAnswer& answer) {
    for (auto& [level, schedule] : m_schedules) {
        if (answer.item.size() == music::Level(level).DrillItemNotes())
            schedule.Record(answer);
    }
}
