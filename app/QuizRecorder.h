#pragma once
// Keeps the learning record of the quizzes run in the window: the session tells it each
// moment (start, question, end of a playback, judged answer, end) and it hands each write to
// the record's writer thread, one transaction per answer, so the GUI thread never waits on the
// file. What the writer finds (an answer written, the record stopped, a file set aside, moved
// or replaced, an upgrade under way or over) comes back to the GUI thread with a queued call
// and is acted on there. A record that cannot serve is reported once, through the report
// callback with its path and reason, and the quiz goes on unrecorded; a file set aside or found
// moved or replaced is told as it happens, and the quiz goes on recorded in the record at the
// path. GUI thread only; the hooks are called on it.

#include "AnswerTiming.h"
#include "quiz/QuizObserver.h"
#include "record/RecordWriter.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
        // After answers are written (in the file, for a reader to see); several written
        // between two calls are told once.
        std::function<void()> recorded;
        // What the record is busy with, for a line of the window's; empty when nothing is.
        std::function<void(const QString& text)> status;
        // Runs on the thread that brings an older record up to date, before it starts (tests
        // hold the upgrade there).
        std::function<void()> upgradeHold;
        // Runs on the writer's thread once the record is open, before any write of the run
        // (tests hold the writer there).
        std::function<void()> writeHold;
    };

    explicit CQuizRecorder(SHooks hooks);
    ~CQuizRecorder() override;

    // Opens the record file; a failure is reported (once) and the quiz goes on without it.
    void Open(const QString& path);
    // As of the last write done.
    bool IsRecording() const { return m_writer.IsRecording(); }
    QString Path() const { return m_writer.Path(); }
    // The weak-notes drill's state of a level, beside the last answer written.
    bool KeepDrillState(int level, const QByteArray& state);
    // Runs then on the GUI thread once every write handed over so far is in the file, unless
    // context is gone by then: what reads the record after an answer must see it.
    void AfterWrites(QObject* context, std::function<void()> then);
    // Waits until every write handed over is done and acts on what they found (tests, and a
    // read that must see every answer at once).
    void Flush();
    // Writes every write handed over, then closes the file (the program ends).
    void Close();

    void OnQuizStarted(const CQASession& session) override;
    void OnQuestionAsked(const CQASession& session) override;
    void OnQuestionPlayed(const CQASession& session) override;
    void OnAnswerSubmitted(const CQASession& session) override;
    void OnAnswerJudged(const CQASession& session, bool right) override;
    void OnQuizEnded(const CQASession& session, bool complete) override;

private:
    // On the GUI thread after writes: tells the answers written and what the writer found.
    void Written();
    // Tells what happened to the file since the last call (set aside, moved or replaced), then
    // whether the record stopped.
    void Report();
    void ReportIfStopped();
    // Says while the file is being brought up to date, once; clears it when that ends.
    void ShowUpgrade();
    static record::SQuizScore ScoreOf(const CQASession& session);

    SHooks m_hooks;
    // The writer's calls are handed over to it; queued calls still pending go with it.
    QObject m_gui;
    // The time of the last hand-over: the record's clock on the writer's thread.
    std::shared_ptr<std::atomic<std::int64_t>> m_handedAt;
    std::int64_t m_answersTold = 0; // answers written, as last told through recorded
    bool m_closed = false;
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
    // Last: its thread ends (writing every answer queued) before what its calls use goes.
    record::CRecordWriter m_writer;
};
