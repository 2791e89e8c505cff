#pragma once
// SQLite's check of a whole record for damage (PRAGMA quick_check), run on a thread of its
// own: on a record of a million answers it takes seconds, too long for the window's start-up.
// The thread has its own read-only connection; the result is taken on the GUI thread, which
// then acts on it as on damage met by a write.

#include "ConnectionJob.h"

#include <QString>

#include <optional>

namespace record {

class CDamageCheck {
public:
    CDamageCheck() = default;
    ~CDamageCheck();
    CDamageCheck(const CDamageCheck&) = delete;
    CDamageCheck& operator=(const CDamageCheck&) = delete;

    void Start(const QString& path);
    // Stops a check under way (SQLite is interrupted) and waits for its thread.
    void Stop() { m_job.Stop(); }
    // When the check has ended: whether it found damage, and SQLite's words. Once.
    std::optional<bool> TakeResult(QString* words);
    // Waits for the check to end.
    void Wait() { m_job.Wait(); }
    bool HasEnded() const { return m_job.HasEnded(); }

private:
    void Run(sqlite3* db);

    bool m_damaged = false;
    QString m_words;
    CConnectionJob m_job; // last: its thread ends before what it writes goes
};

} // namespace record
