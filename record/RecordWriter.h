#pragma once
// The learning record written on a thread of its own, so the thread that hands an answer over
// never waits on the file: each call queues its write and returns at once; the writer's thread
// runs the writes in the order they came, on its own connection, with all the record's care
// (the file followed, damage set aside, an older record brought up to date). An answer is
// durable when its write is done, as before; Flush waits for that, Close writes every answer
// queued before the file closes.
//
// What the record says (recording or not, why it stopped, what happened to the file) is as of
// the last write done; Changed runs on the writer's thread after each write, for the owner to
// hand over to its own thread. Every call is made from one thread, the owner's.

#include "LearningRecord.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace record {

class CRecordWriter {
public:
    using SNotice = CLearningRecord::SNotice;

    CRecordWriter();
    ~CRecordWriter();
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;

    // Before Open, as the record's own.
    void SetClock(std::function<std::int64_t()> clock);
    void SetUpgradeInBackground(bool background);
    void SetUpgradeHold(std::function<void()> hold);
    // Runs on the writer's thread after each write or poll.
    void SetChanged(std::function<void()> changed);
    // Runs on the writer's thread with the time each answer's write took (benchmarks).
    void SetAnswerTiming(std::function<void(std::chrono::nanoseconds)> timing);

    // Opens the file and waits for it (what opening found is then known).
    bool Open(const QString& path, std::int64_t now);
    // Writes every write queued, then closes the file; waits.
    void Close();
    // Waits until every write queued so far is done.
    void Flush();
    // Queued: runs done on the writer's thread once every write queued before it is done.
    void AfterWrites(std::function<void()> done);

    // Queued. The ids are handed out at once; none when the record has stopped serving.
    std::optional<std::int64_t> BeginQuiz(const SQuizStart& quiz);
    std::optional<std::int64_t> AddQuestion(std::int64_t quizId, int number, const Notes& notes,
                                            const QString& name = {});
    // Whether the answer goes to a record that serves (as far as is known now).
    bool AddAttempt(std::int64_t quizId, const SAttempt& attempt, const SQuizScore& soFar);
    bool EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final);
    bool KeepDrillState(int level, const QByteArray& state);
    bool AddSaCheck(const SSaCheck& check);
    // Queues a look at the check for damage and the upgrade; whether the check is over.
    bool PollCheck();

    // As of the last write done.
    bool IsRecording() const;
    QString Path() const;
    QString Problem() const;
    QString SetAside() const;
    bool IsUpgrading() const;
    // Answers written into the record so far.
    std::int64_t AnswersWritten() const;
    std::vector<SNotice> TakeNotices();
    bool TakeUpgradeEnded();

private:
    struct SState {
        bool recording = false;
        bool upgrading = false;
        bool checkDone = false;
        QString path;
        QString problem;
        QString setAside;
        std::int64_t answers = 0;
        std::vector<SNotice> notices;
        bool upgradeEnded = false;
    };

    void Queue(std::function<void()> write);
    void Run();
    // On the writer's thread, after a write: what the record says now.
    void Publish();
    std::optional<std::int64_t> RowOf(const std::unordered_map<std::int64_t, std::int64_t>& rows,
                                      std::optional<std::int64_t> id) const;

    // The writer's thread alone.
    CLearningRecord* m_record = nullptr;
    std::unordered_map<std::int64_t, std::int64_t> m_quizRows;     // id handed out -> record's
    std::unordered_map<std::int64_t, std::int64_t> m_questionRows; // likewise
    std::function<void()> m_changed;
    std::function<void(std::chrono::nanoseconds)> m_timing;

    // The owner's thread alone.
    std::int64_t m_lastId = 0;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_busy = false;
    bool m_stop = false;
    SState m_state;
    std::thread m_thread; // last: it ends before what it uses goes
};

} // namespace record
