#include "Checkpointer.h"

#include <sqlite3.h>

namespace record {

CCheckpointer::~CCheckpointer() {
    Stop();
}

void CCheckpointer::Start(sqlite3* writer, const QString& path, int pages) {
    Stop();
    m_writer = writer;
    m_pages = pages;
    m_asked = m_busy = m_stop = false;
    m_copies = 0;
    m_job.Start(path, SQLITE_OPEN_READWRITE, [this](sqlite3* db) { Run(db); });
    // Replaces SQLite's automatic checkpoint of the writer's commits.
    sqlite3_wal_hook(m_writer, &CCheckpointer::OnCommit, this);
}

int CCheckpointer::OnCommit(void* self, sqlite3*, const char*, int pages) {
    auto* checkpointer = static_cast<CCheckpointer*>(self);
    if (pages >= checkpointer->m_pages) {
        const std::lock_guard lock(checkpointer->m_lock);
        checkpointer->m_asked = true;
        checkpointer->m_wake.notify_all();
    }
    return SQLITE_OK;
}

void CCheckpointer::Run(sqlite3* db) {
    const bool open = db != nullptr;
    if (open) {
        sqlite3_busy_timeout(db, 50);
        // Never the last connection to copy the journal as it closes: the writer's decides,
        // and it leaves the journal out of a file that is no longer the record.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A connection knows the file is in WAL only once it has read it; read at once, so
        // its journal is the one beside the file now open.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    std::unique_lock lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_asked || m_stop; });
        if (m_stop)
            break;
        m_asked = false;
        m_busy = true;
        lock.unlock();
        if (open)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        m_busy = false;
        ++m_copies;
        m_wake.notify_all();
    }
}

void CCheckpointer::Stop() {
    if (m_writer == nullptr)
        return;
    sqlite3_wal_hook(m_writer, nullptr, nullptr);
    sqlite3_wal_autocheckpoint(m_writer, kPages);
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
        m_wake.notify_all();
    }
    // Not interrupted: a copy under way ends, as SQLite's own would.
    m_job.Wait();
    m_job.Take();
    m_writer = nullptr;
}

void CCheckpointer::WaitIdle() {
    std::unique_lock lock(m_lock);
    m_wake.wait(lock, [this] { return (!m_asked && !m_busy) || m_stop; });
}

int CCheckpointer::Copies() const {
    const std::lock_guard lock(m_lock);
    return m_copies;
}

} // namespace record
