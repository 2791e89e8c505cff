#pragma once
// Brings a record of an older version up to date on a thread of its own, on a connection of
// its own: the summaries of the Statistics window are built from every answer in the file, a
// quarter of a minute on a record of years, far too long for the window's start-up. The
// writer keeps the answers given meanwhile and writes them once it is done.

#include "ConnectionJob.h"

#include <QString>

#include <functional>
#include <optional>

namespace record {

class CRecordUpgrade {
public:
    enum class Outcome {
        Done,    // the file is at the current version
        Damaged, // the file turned out damaged
        Failed,  // it could not be changed (locked, read-only, full disk...); words say why
    };
    struct SResult {
        Outcome outcome = Outcome::Done;
        QString words;
    };

    CRecordUpgrade() = default;
    ~CRecordUpgrade();
    CRecordUpgrade(const CRecordUpgrade&) = delete;
    CRecordUpgrade& operator=(const CRecordUpgrade&) = delete;

    // Whether a file of this version takes long to bring up to date (it has answers and no
    // summaries of them yet).
    static bool IsLong(int version);

    // before runs on the thread first (tests hold the upgrade there).
    void Start(const QString& path, std::function<void()> before = {});
    bool IsRunning() const { return m_job.IsRunning(); }
    // Once the upgrade has ended: how. Once.
    std::optional<SResult> TakeResult();
    // Waits for the upgrade to end.
    void Wait() { m_job.Wait(); }

private:
    void Run(const QString& path, const std::function<void()>& before);

    SResult m_result;
    CConnectionJob m_job; // last: its thread ends before the result goes
};

} // namespace record
