#pragma once
// Copies the record's journal (WAL) into the file on a thread of its own. SQLite would do it
// in the commit that fills the journal past a threshold, on the thread that writes an answer:
// a copy of a thousand pages and its flush to disk, tens of milliseconds on a busy machine,
// once every few hundred answers. The writer's connection asks, after a commit, when the
// journal has grown; this thread copies what is committed beside the writer (a passive
// checkpoint never waits for, nor holds up, a write). The journal is flushed to disk before
// the copy, as SQLite's own checkpoint does.

#include "ConnectionJob.h"

#include <QString>

#include <condition_variable>
#include <mutex>

struct sqlite3;

namespace record {

class CCheckpointer {
public:
    // The journal's pages that make the writer ask for a copy (SQLite's own threshold).
    static constexpr int kPages = 1000;

    CCheckpointer() = default;
    ~CCheckpointer();
    CCheckpointer(const CCheckpointer&) = delete;
    CCheckpointer& operator=(const CCheckpointer&) = delete;

    // Takes over the checkpoints of writer, the connection that writes the file at path.
    // pages: the threshold (smaller in tests).
    void Start(sqlite3* writer, const QString& path, int pages = kPages);
    // Waits for a copy under way, ends the thread and gives the checkpoints back to the
    // writer's connection (its close copies the journal as before).
    void Stop();
    // Waits until every copy asked for so far is done.
    void WaitIdle();
    // Copies done since Start.
    int Copies() const;

private:
    static int OnCommit(void* self, sqlite3* db, const char* name, int pages);
    void Run(sqlite3* db);

    sqlite3* m_writer = nullptr; // while started
    int m_pages = kPages;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_asked = false;
    bool m_busy = false;
    bool m_stop = false;
    int m_copies = 0;
    CConnectionJob m_job; // last: its thread ends before what it uses goes
};

} // namespace record
