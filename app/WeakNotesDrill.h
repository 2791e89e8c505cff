#pragma once
// The "Drill Weak Notes" quiz: 24 questions chosen one by one by a spaced-repetition schedule
// of the notes (or intervals) of the level chosen in the radios, learnt from every answer in
// the learning record and from each answer given since. The schedule of a level is got ready
// at its first use in a run, off the GUI thread: from the state the drill kept in the record
// and the answers given after it (or from the whole history when no state can be used), and
// it is kept for the run, so a record that cannot be read still leaves the drill learning from
// this run's answers. What it has learnt is kept in the record at the end of each quiz.
// GUI thread only.

#include "AnswerTiming.h"
#include "DrillLoader.h"
#include "music/Level.h"
#include "quiz/DrillScheduler.h"
#include "quiz/QuestionSource.h"
#include "quiz/QuizObserver.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CWeakNotesDrill : public CQuestionSource, public CQuizObserver {
public:
    static constexpr int kQuestions = 24;

    struct SHooks {
        // Milliseconds since the epoch, UTC.
        std::function<std::int64_t()> now;
        // Keeps a level's state in the record, beside its last answer; false when it cannot.
        std::function<bool(int level, const QByteArray& state)> keep;
        // Whether this run's answers are being written into the record.
        std::function<bool()> recording;
        // A level's schedule is ready; problem says why the record could not be read (the
        // drill then knows only this run's answers), or is empty.
        std::function<void(int level, const QString& problem)> ready;
        // Runs then once every answer handed to the record so far is in the file (at once
        // when this is empty): a load reads what was answered before it.
        std::function<void(std::function<void()> then)> afterWrites;
    };

    // seed: the schedule's random choices.
    CWeakNotesDrill(SHooks hooks, std::uint32_t seed);
    ~CWeakNotesDrill() override;

    // Gets the schedule of a level (0..3) ready: true when it is; else it is being learnt from
    // the record, and the ready hook is called once it is. Asking again meanwhile adds nothing.
    bool Ensure(int level, const QString& recordPath);
    // The level whose schedule the drill's questions come from, and the notes they may use
    // (pitch classes): items with other notes wait, their state kept, until allowed again.
    void Choose(int level, quiz::PitchClasses notes = quiz::PitchClasses().set()) {
        m_level = level;
        m_notes = notes;
    }
    // The schedule of a level, or nullptr while it is not ready.
    const quiz::CDrillScheduler* Schedule(int level) const;
    // Keeps in the record what each level learnt since it was last kept.
    void Keep();

    int Count() const override { return kQuestions; }
    quiz::Question Next() override;

    void OnQuizStarted(const CQASession&) override {}
    void OnQuestionAsked(const CQASession& session) override;
    void OnQuestionPlayed(const CQASession& session) override;
    void OnAnswerSubmitted(const CQASession& session) override;
    void OnAnswerJudged(const CQASession& session, bool right) override;
    void OnQuizEnded(const CQASession&, bool) override { Keep(); }

private:
    struct SLevel {
        QString path;
        bool loading = false;
        // Answers given while loading, learnt once the schedule arrives.
        std::vector<quiz::SDrillAnswer> heard;
        // Asks the questions: its clock also counts questions handed out and not answered.
        std::optional<quiz::CDrillScheduler> live;
        // The answers alone, as learning the record again would give: what is kept.
        std::optional<quiz::CDrillScheduler> learnt;
        bool fromRecord = false; // learnt from the record, so its state may be kept there
        bool changed = false;    // since it was last kept
    };

    static std::size_t ItemSize(int level) { return music::Level(level).DrillItemNotes(); }
    void Arrived(CDrillLoader::SLoaded loaded);
    // Loads a level's schedule from the record once the answers given so far are in it.
    void LoadAfterWrites(int level, std::optional<CDrillLoader::SBase> base);
    void Learn(const quiz::SDrillAnswer& answer);

    SHooks m_hooks;
    std::uint32_t m_seed;
    std::map<int, SLevel> m_levels;
    int m_level = 0;
    quiz::PitchClasses m_notes = quiz::PitchClasses().set();
    CAnswerTiming m_timing;
    std::unique_ptr<CDrillLoader> m_loader; // last: its worker ends before the levels go
};
