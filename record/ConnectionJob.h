#pragma once
// A piece of the record's work on a thread of its own, with a connection of its own to the
// file (a connection belongs to the thread that uses it): the frame the upgrade, the check for
// damage and the journal's copier share. Start runs the work; HasEnded and Take tell when it
// is over (what it found is the work's to keep, read once it has ended); Stop interrupts the
// statement under way on the job's connection and waits.

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

namespace record {

class CConnectionJob {
public:
    // The work gets the job's connection: null when it could not be opened, or when no
    // flags were given (the work then makes its own, as Qt's SQL does).
    using Work = std::function<void(sqlite3* db)>;

    CConnectionJob() = default;
    ~CConnectionJob();
    CConnectionJob(const CConnectionJob&) = delete;
    CConnectionJob& operator=(const CConnectionJob&) = delete;

    // Waits for a job before; openFlags: SQLite's, for the connection to path (0: none).
    void Start(const QString& path, int openFlags, Work work);
    // Started and not yet taken.
    bool IsRunning() const { return m_thread.joinable() && !m_taken; }
    bool HasEnded() const { return m_done.load(std::memory_order_acquire); }
    // True once, after the work has ended: what it left is then the caller's to read.
    bool Take();
    void Wait();
    // Interrupts the job's connection (a statement under way fails) and waits for the end.
    void Stop();
    // Whether Stop was called since Start: the work's result then counts for nothing.
    bool Stopped() const { return m_stopped.load(); }

private:
    void Run(QString path, int openFlags, Work work);

    std::thread m_thread;
    std::mutex m_lock; // over m_connection: interrupted only while it is open
    sqlite3* m_connection = nullptr;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stopped{false};
    bool m_taken = true;
};

} // namespace record
