#pragma once
// The "Drill Weak Notes" quiz: 24 questions chosen one by one by a spaced-repetition schedule
// of the notes (or intervals) of the level chosen in the radios, learnt from every answer in
// the learning record and from each answer given since. The schedule of a level is built at
// its first drill in a run and kept for the run, so a record that cannot be read still leaves
// the drill learning from this run's answers. GUI thread only.

#include "AnswerTiming.h"
#include "music/Level.h"
#include "quiz/DrillScheduler.h"
#include "quiz/QuestionSource.h"
#include "quiz/QuizObserver.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class CWeakNotesDrill : public CQuestionSource, public CQuizObserver {
public:
    static constexpr int kQuestions = 24;

    // now: ms UTC; seed: the schedule's random choices.
    CWeakNotesDrill(std::function<std::int64_t()> now, std::uint32_t seed);

    // Readies a drill at this level (one the drill asks). Returns why the record could not
    // be read (the drill then knows only this run's answers), or an empty text.
    QString Prepare(music::Level level, const QString& recordPath);

    // The schedule of a level, learnt from the record at its first use in this run.
    // Returns why the record could not be read, or an empty text.
    QString EnsureSchedule(music::Level level, const QString& recordPath);
    // The schedule of a level, or nullptr before its first use in this run.
    const quiz::CDrillScheduler* Schedule(music::Level level) const;

    int Count() const override { return kQuestions; }
    quiz::Question Next() override;

    void OnQuizStarted(const CQASession&) override {}
    void OnQuestionAsked(const CQASession& session) override;
    void OnQuestionPlayed(const CQASession& session) override;
    void OnAnswerSubmitted(const CQASession& session) override;
    void OnAnswerJudged(const CQASession& session, bool right) override;
    void OnQuizEnded(const CQASession&, bool) override {}

private:
    void Learn(const quiz::SDrillAnswer& answer);

    std::function<std::int64_t()> m_now;
    std::uint32_t m_seed;
    std::map<int, quiz::CDrillScheduler> m_schedules; // by level number
    music::Level m_level;
    CAnswerTiming m_timing;
};
