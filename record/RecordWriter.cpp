/*
 * Runs every change to the learning record on one worker thread, which owns the record for its
 * whole life. Each owner call wraps its work in a closure queued under m_lock. Run executes the
 * closures in order outside the lock, then Publish copies the record's status into m_state for the
 * owner's getters. Quiz and question ids are handed out at once on the owner's thread and mapped
 * to the record's row ids only when their writes succeed; writes naming an unmapped id are
 * skipped.
 */
#include "RecordWriter.h"

namespace record {

// m_thread is the last member, so the lock, queue and state that Run uses exist before the thread
// starts.
CRecordWriter::CRecordWriter() : m_thread([this] { Run(); }) {}

CRecordWriter::~CRecordWriter() {
    // Close goes first so queued writes reach the file and the record closes. Run drains whatever
    // is still queued before it sees m_stop, so join returns only after the queue is empty.
    Close();
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
        m_wake.notify_all();
    }
    m_thread.join();
}

void CRecordWriter::Run() {
    // The record and its connections are made, used and closed on this thread only.
    CLearningRecord record;
    // m_record points at this stack object, so it is valid only while Run is running, and only
    // closures run here may use it.
    m_record = &record;
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            break; // stopping, and everything queued is written
        std::function<void()> write = std::move(m_queue.front());
        m_queue.pop_front();
        // m_busy covers the stretch when the queue is already empty but the last write is still
        // running; without it Flush could return too early.
        m_busy = true;
        // The lock is released while the file is written, so the owner keeps queuing and reading
        // state without waiting.
        lock.unlock();
        write();
        // Publish runs before m_busy clears, so when Flush returns the getters already reflect
        // this write. Open relies on that.
        Publish();
        if (m_changed)
            m_changed();
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
    lock.unlock();
    record.Close();
    m_record = nullptr;
}

void CRecordWriter::Publish() {
    // The record is used on this thread only, so these reads need no lock; only m_state, which the
    // owner reads, is changed under it.
    std::vector<SNotice> notices = m_record->TakeNotices();
    const bool ended = m_record->TakeUpgradeEnded();
    const std::lock_guard lock(m_lock);
    m_state.recording = m_record->IsRecording();
    m_state.upgrading = m_record->IsUpgrading();
    m_state.path = m_record->Path();
    m_state.problem = m_record->Problem();
    m_state.setAside = m_record->SetAside();
    // The flag is ORed and the notices appended, so an ended upgrade or notices the owner has not
    // taken yet survive later writes.
    m_state.upgradeEnded = m_state.upgradeEnded || ended;
    for (SNotice& notice : notices)
        m_state.notices.push_back(std::move(notice));
}

void CRecordWriter::Queue(std::function<void()> write) {
    const std::lock_guard lock(m_lock);
    m_queue.push_back(std::move(write));
    // This is notify_all because Flush waiters share the condition variable: a single wake-up
    // could reach a waiter and leave the writer asleep with work queued.
    m_wake.notify_all();
}

void CRecordWriter::Flush() {
    std::unique_lock lock(m_lock);
    m_wake.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void CRecordWriter::AfterWrites(std::function<void()> done) {
    Queue(std::move(done));
}

void CRecordWriter::SetClock(std::function<std::int64_t()> clock) {
    // Settings go through the queue so they reach the record on its own thread, in order with the
    // writes, for example before a later Open.
    Queue([this, clock = std::move(clock)] { m_record->SetClock(clock); });
}

void CRecordWriter::SetUpgradeInBackground(bool background) {
    Queue([this, background] { m_record->SetUpgradeInBackground(background); });
}

void CRecordWriter::SetUpgradeHold(std::function<void()> hold) {
    Queue([this, hold = std::move(hold)] { m_record->SetUpgradeHold(hold); });
}

void CRecordWriter::SetChanged(std::function<void()> changed) {
    Queue([this, changed = std::move(changed)] { m_changed = changed; });
}

void CRecordWriter::SetAnswerTiming(std::function<void(std::chrono::nanoseconds)> timing) {
    Queue([this, timing = std::move(timing)] { m_timing = timing; });
}

bool CRecordWriter::Open(const QString& path, std::int64_t now) {
    Queue([this, path, now] {
        // Ids handed out for the previous file mean nothing in this one; clearing the maps makes
        // writes still naming them drop out. m_lastId is not reset, so new ids never repeat old
        // ones.
        m_quizRows.clear();
        m_questionRows.clear();
        m_record->Open(path, now);
    });
    Flush();
    // Flush lets Publish run for the open, so this reports what opening found.
    return IsRecording();
}

void CRecordWriter::Close() {
    Queue([this] { m_record->Close(); });
    Flush();
}

std::optional<std::int64_t>
CRecordWriter::RowOf(const std::unordered_map<std::int64_t, std::int64_t>& rows,
                     std::optional<std::int64_t> id) const {
    if (!id)
        return std::nullopt;
    const auto found = rows.find(*id);
    if (found == rows.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::int64_t> CRecordWriter::BeginQuiz(const SQuizStart& quiz) {
    // IsRecording is as of the last finished write, so the record can still refuse the quiz. Its
    // id then stays unmapped, and everything queued under it is skipped.
    if (!IsRecording())
        return std::nullopt;
    const std::int64_t id = ++m_lastId;
    Queue([this, id, quiz] {
        if (const auto row = m_record->BeginQuiz(quiz))
            m_quizRows[id] = *row;
    });
    return id;
}

std::optional<std::int64_t> CRecordWriter::AddQuestion(std::int64_t quizId, int number,
                                                       const Notes& notes, const QString& name) {
    if (!IsRecording())
        return std::nullopt;
    const std::int64_t id = ++m_lastId;
    Queue([this, id, quizId, number, notes, name] {
        const auto quiz = RowOf(m_quizRows, quizId);
        if (!quiz)
            return; // its quiz was not written: nor is it
        if (const auto row = m_record->AddQuestion(*quiz, number, notes, name))
            m_questionRows[id] = *row;
    });
    return id;
}

bool CRecordWriter::AddAttempt(std::int64_t quizId, const SAttempt& attempt,
                               const SQuizScore& soFar) {
    if (!IsRecording())
        return false;
    Queue([this, quizId, attempt, soFar] {
        const auto quiz = RowOf(m_quizRows, quizId);
        const auto question = RowOf(m_questionRows, attempt.questionId);
        if (!quiz || !question)
            return;
        SAttempt row = attempt;
        row.questionId = *question;
        const auto start = std::chrono::steady_clock::now();
        const bool written = m_record->AddAttempt(*quiz, row, soFar);
        if (m_timing)
            m_timing(std::chrono::steady_clock::now() - start);
        if (written) {
            const std::lock_guard lock(m_lock);
            ++m_state.answers;
        }
    });
    // true means the answer was queued while the record was recording, not that the write
    // succeeded.
    return true;
}

bool CRecordWriter::EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final) {
    if (!IsRecording())
        return false;
    Queue([this, quizId, endedAt, final] {
        if (const auto quiz = RowOf(m_quizRows, quizId))
            m_record->EndQuiz(*quiz, endedAt, final);
    });
    return true;
}

bool CRecordWriter::KeepDrillState(int level, const QByteArray& state) {
    if (!IsRecording())
        return false;
    Queue([this, level, state] { m_record->KeepDrillState(level, state); });
    return true;
}

bool CRecordWriter::AddSaCheck(const SSaCheck& check) {
    if (!IsRecording())
        return false;
    Queue([this, check] { m_record->AddSaCheck(check); });
    return true;
}

bool CRecordWriter::PollCheck() {
    // The value read below comes from whichever poll has finished by now, often an earlier one,
    // and it is false before any poll has finished.
    Queue([this] {
        const bool done = m_record->PollCheck();
        const std::lock_guard lock(m_lock);
        m_state.checkDone = done;
    });
    const std::lock_guard lock(m_lock);
    return m_state.checkDone;
}

bool CRecordWriter::IsRecording() const {
    const std::lock_guard lock(m_lock);
    return m_state.recording;
}

QString CRecordWriter::Path() const {
    const std::lock_guard lock(m_lock);
    return m_state.path;
}

QString CRecordWriter::Problem() const {
    const std::lock_guard lock(m_lock);
    return m_state.problem;
}

QString CRecordWriter::SetAside() const {
    const std::lock_guard lock(m_lock);
    return m_state.setAside;
}

bool CRecordWriter::IsUpgrading() const {
    const std::lock_guard lock(m_lock);
    return m_state.upgrading;
}

std::int64_t CRecordWriter::AnswersWritten() const {
    const std::lock_guard lock(m_lock);
    return m_state.answers;
}

std::vector<CRecordWriter::SNotice> CRecordWriter::TakeNotices() {
    const std::lock_guard lock(m_lock);
    return std::exchange(m_state.notices, {});
}

bool CRecordWriter::TakeUpgradeEnded() {
    const std::lock_guard lock(m_lock);
    return std::exchange(m_state.upgradeEnded, false);
}

} // namespace record
