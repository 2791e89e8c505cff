#pragma once
// Whether the file at the record's path is still the record open: a learner (or a backup
// tool) may delete, move, overwrite or cut short the file while the program runs, and SQLite,
// which keeps its own handles, would go on writing where no one will find the answers.
//
// A read-only handle of our own on the file opened is compared before each write with what
// the path names now (device and inode), with the size seen last (a record never shrinks)
// and with its header (still an SQLite file marked as ours). A few system calls: no read
// beyond the first page's header, which the page cache holds.
//
// Closing a handle on a file drops every POSIX lock the process holds on it, SQLite's too:
// Release only after the record's connection is closed.

#include <QString>

#include <cstdint>

namespace record {

class CRecordIdentity {
public:
    enum class Change {
        None,
        Replaced,    // the path names no file, or another file: the one open was moved or deleted
        Overwritten, // the same file, no longer a record of ours, or cut short
    };

    CRecordIdentity() = default;
    ~CRecordIdentity();
    CRecordIdentity(const CRecordIdentity&) = delete;
    CRecordIdentity& operator=(const CRecordIdentity&) = delete;

    // After the record's connection has opened (and written) path.
    void Take(const QString& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }

    Change Check();
    // Removes the journals beside the path that are still the ones opened with the record
    // (same inode): once the record is gone from the path, they would be read as another
    // file's. Only after the connection is closed.
    void RemoveOurJournals();

private:
    struct SFileId {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool valid = false;
    };
    static SFileId IdOf(const QString& path);

    QString m_path;
    int m_fd = -1;
    SFileId m_file;
    SFileId m_wal;
    SFileId m_shm;
    std::int64_t m_size = 0;
    std::uint16_t m_pageSize = 0;
    std::uint32_t m_idAtOpening = 0; // the mark in the file's own header when it was opened
};

} // namespace record
