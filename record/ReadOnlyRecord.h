#pragma once
// The learning record opened for reading only, on a connection of its own (Qt SQL names it;
// it serves the thread that opened it). A file not there yet is an empty record and is never
// created; a file created but without its tables yet reads as empty too. The writer keeps
// writing meanwhile (WAL): a read sees what was committed when it began.

#include <QSqlDatabase>
#include <QString>

#include <mutex>

struct sqlite3;

namespace record {

class CReadOnlyRecord {
public:
    // prefix names the connection ("harmovo-statistics" ...); a serial makes it unique.
    CReadOnlyRecord(const QString& path, const QString& prefix, int busyMs = 200);
    ~CReadOnlyRecord();
    CReadOnlyRecord(const CReadOnlyRecord&) = delete;
    CReadOnlyRecord& operator=(const CReadOnlyRecord&) = delete;

    // False when the file cannot be read; Problem() says why.
    bool IsOpen() const { return m_problem.isEmpty(); }
    QString Problem() const { return m_problem; }
    void SetProblem(const QString& problem) { m_problem = problem; }
    // The file is at the current version, its tables there to be read.
    bool HasTables() const { return m_tables && IsOpen(); }
    // The file's version: 0 when there is no file or it has no tables yet. A reader of the
    // tables every version has (the answers) reads an older file too.
    int Version() const { return IsOpen() ? m_version : 0; }
    // Invalid when there is no file to read.
    QSqlDatabase Database() const;

    // From any thread: the statement running now on this connection stops with an error,
    // so a read no longer wanted does not hold up its thread.
    void Interrupt();

private:
    QString m_connection;
    QString m_problem;
    bool m_tables = false;
    int m_version = 0;
    std::mutex m_handleLock; // m_handle is read by Interrupt on another thread
    sqlite3* m_handle = nullptr;
};

} // namespace record
