#pragma once
// SQLite's check of a whole record for damage (PRAGMA quick_check), run on a thread of its
// own: on a record of a million answers it takes seconds, too long for the window's start-up.
// The thread has its own read-only connection; the result is taken on the GUI thread, which
// then acts on it as on damage met by a write.

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

namespace record {

class CDamageCheck {
public:
    CDamageCheck() = default;
    ~CDamageCheck();
    CDamageCheck(const CDamageCheck&) = delete;
    CDamageCheck& operator=(const CDamageCheck&) = delete;

    void Start(const QString& path);
    // Stops a check under way (SQLite is interrupted) and waits for its thread.
    void Stop();
    // When the check has ended: whether it found damage, and SQLite's words. Once.
    std::optional<bool> TakeResult(QString* words);
    // Waits for the check to end.
    void Wait();
    bool HasEnded() const { return m_done; }

private:
    void Run(QString path);

    std::thread m_thread;
    std::mutex m_lock; // over m_connection: interrupted only while it is open
    sqlite3* m_connection = nullptr;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stopped{false};
    bool m_damaged = false;
    bool m_taken = false;
    QString m_words;
};

} // namespace record
