/*
 * Runs one piece of work on its own thread with its own SQLite connection. m_connection, guarded
 * by m_lock, lets Stop interrupt the connection only while it is open, and m_done makes the work's
 * results visible to HasEnded and Take.
 */
#include "ConnectionJob.h"

#include <QFile>

#include <sqlite3.h>

namespace record {

CConnectionJob::~CConnectionJob() {
    Stop();
}

void CConnectionJob::Start(const QString& path, int openFlags, Work work) {
    // Joins a previous job rather than stopping it.
    Wait();
    m_done = false;
    m_stopped = false;
    m_taken = false;
    m_thread = std::thread(
        [this, path, openFlags, work = std::move(work)] { Run(path, openFlags, work); });
}

void CConnectionJob::Run(QString path, int openFlags, Work work) {
    // SQLite's own interface: a Qt connection belongs to the thread that made it, and this
    // one must be interruptible from the thread that started the job.
    sqlite3* db = nullptr;
    if (openFlags != 0 && sqlite3_open_v2(QFile::encodeName(path).constData(), &db, openFlags,
                                          nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, which is closed here.
        sqlite3_close(db);
        db = nullptr;
    }
    {
        const std::lock_guard lock(m_lock);
        m_connection = db;
    }
    // A Stop that came before the connection was published skips the work.
    if (!m_stopped)
        work(db);
    {
        const std::lock_guard lock(m_lock);
        // Cleared before the close, so Stop never interrupts a closed handle.
        m_connection = nullptr;
    }
    sqlite3_close(db);
    m_done.store(true, std::memory_order_release);
}

bool CConnectionJob::Take() {
    if (!HasEnded() || m_taken)
        return false;
    Wait();
    m_taken = true;
    return true;
}

void CConnectionJob::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

void CConnectionJob::Stop() {
    if (!m_thread.joinable())
        return;
    m_stopped = true;
    {
        const std::lock_guard lock(m_lock);
        if (m_connection != nullptr)
            sqlite3_interrupt(m_connection);
    }
    m_thread.join();
}

} // namespace record
