#pragma once
// Writes the learning record as CSV on a thread of its own, through a read-only connection of
// its own, so the window answers its events however long the record is. The file is written
// under a temporary name beside the one chosen and renamed once whole: the chosen name never
// holds half a file. One export at a time. Ending the job abandons an export under way: its
// temporary file goes, and a file already under the chosen name stays as it was.

#include "record/StatisticsQuery.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace stats {

class CCsvExportJob : public QObject {
    Q_OBJECT
public:
    explicit CCsvExportJob(QString recordPath, QObject* parent = nullptr);
    ~CCsvExportJob() override;
    CCsvExportJob(const CCsvExportJob&) = delete;
    CCsvExportJob& operator=(const CCsvExportJob&) = delete;

    // Starts writing `file`, spelling codes with `names` (called on the job's thread). False,
    // and nothing started, while an export runs.
    bool Start(const QString& file, record::SCsvNames names);
    // From Start until Finished is emitted.
    bool IsBusy() const { return m_busy; }

    // For tests: the export waits after writing its first `rows` rows until Resume (or the
    // job's end), so a test sees it under way without depending on the machine's speed.
    void HoldAfterRows(int rows);
    bool IsHeld() const;
    void Resume();

signals:
    // The export ended: `error` is empty when the file is written whole under its name, else
    // says what failed (nothing was then put under the name).
    void Finished(const QString& file, const QString& error);

private:
    void Run(const QString& file, const record::SCsvNames& names);
    // Each row written passes here: an export no longer wanted stops its read, a held one
    // waits.
    void RowWritten(record::CStatisticsQuery& query, int& rows);
    void Done(const QString& file, const QString& error);

    QString m_path;
    bool m_busy = false; // the owner's thread only
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_holdAfter{-1};
    mutable std::mutex m_holdLock;
    std::condition_variable m_holdWake;
    bool m_held = false;    // under m_holdLock
    bool m_resumed = false; // under m_holdLock
    std::thread m_thread;
};

} // namespace stats
