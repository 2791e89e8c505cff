#pragma once
// Keeps the learning record of the quizzes run in the window: the session tells it each
// moment (start, question, end of a playback, judged answer, end) and it writes the record at
// once, one transaction per answer. A record that cannot serve is reported once, through the
// report callback with its path and reason, and the quiz goes on unrecorded; a file set aside
// or found moved or replaced is told as it happens, and the quiz goes on recorded in the record
// at the path. GUI thread only.

#include "AnswerTiming.h"
#include "quiz/QuizObserver.h"
#include "record/LearningRecord.h"

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>

class CQuizRecorder : public CQuizObserver {
public:
    // What the session does not know about a quiz: asked of the window as a quiz starts.
    struct SContext {
        int mode = 0;
        int instrument = 0;
        QString outputDevice;
        int context = 0; // a cadence before every n-th question; 0 none
    };
    struct SHooks {
        std::function<SContext()> context;
        // Milliseconds since the epoch, UTC.
        std::function<std::int64_t()> now;
        // Told once per run when the record stops serving.
        std::function<void(const QString& text)> report;
        // After each answer written.
        std::function<void()> recorded;
        // What the record is busy with, for a line of the window's; empty when nothing is.
        std::function<void(const QString& text)> status;
        // Runs on the thread that brings an older record up to date, before it starts (tests
        // hold the upgrade there).
        std::function<void()> upgradeHold;
    };

    explicit CQuizRecorder(SHooks hooks);
    ~CQuizRecorder() override;

    // Opens the record file; a failure is reported (once) and the quiz goes on without it.
    void Open(const QString& path);
    bool IsRecording() const { return m_record.IsRecording(); }
    QString Path() const { return m_record.Path(); }
    // The weak-notes drill's state of a level, beside the last answer written.
    bool KeepDrillState(int level, const QByteArray& state);

    void OnQuizStarted(const CQASession& session) override;
    void OnQuestionAsked(const CQASession& session) override;
    void OnQuestionPlayed(const CQASession& session) override;
    void OnAnswerSubmitted(const CQASession& session) override;
    void OnAnswerJudged(const CQASession& session, bool right) override;
    void OnQuizEnded(const CQASession& session, bool complete) override;

private:
    // Tells what happened to the file since the last call (set aside, moved or replaced), then
    // whether the record stopped.
    void Report();
    void ReportIfStopped();
    // Says while the file is being brought up to date, once; clears it when that ends.
    void ShowUpgrade();
    static record::SQuizScore ScoreOf(const CQASession& session);

    SHooks m_hooks;
    record::CLearningRecord m_record;
    bool m_reported = false;
    bool m_toldReplaced = false; // the file was moved or replaced: told once a run
    bool m_upgradeShown = false; // the status says the file is being brought up to date
    std::optional<std::int64_t> m_quizId;
    std::optional<std::int64_t> m_questionId;
    int m_questionNumber = 0; // 1-based, of the question asked last
    record::Notes m_asked;    // its notes
    QString m_askedName;      // the scale or raga it sounds; empty for notes
    int m_attempts = 0;       // its answers so far
    CAnswerTiming m_timing;
    QTimer m_checkPoll; // until the record's check for damage is in
};
