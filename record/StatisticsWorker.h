#pragma once
// Reads the Statistics window's figures on a thread of its own (with a connection of its own)
// and hands each result to the thread that made the worker, through that thread's event loop.
// A newer request supersedes an older one: the older is abandoned if it is still being read
// (its statement interrupted), and its result, if already on its way, is never delivered.
// The destructor abandons the read under way and waits for the thread, briefly.

#include "StatisticsQuery.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace record {

struct SStatisticsRequest {
    QString path;
    SFilter filter;
    bool figures = true;     // the totals, the notes' figures and the progress
    std::optional<int> note; // the confusions of this note
    bool scales = false;     // the scales and ragas
    bool intonation = false; // the sung notes' figures and the checks of Sa
};

struct SStatisticsResult {
    std::uint64_t serial = 0;
    QString problem; // not empty: the record cannot be read, and why
    SStatisticsRequest request;
    bool empty = false; // nothing answered yet (read with the figures)
    std::vector<SNoteFigures> figures;
    std::vector<SQuizPoint> progress;
    STotals totals;
    std::vector<SConfusion> confusions;
    std::vector<SScaleFigures> scales;
    std::vector<SIntonationFigures> intonation;
    std::vector<SSaCheck> saChecks;
};

class CStatisticsWorker {
public:
    using Deliver = std::function<void(const SStatisticsResult&)>;

    // deliver runs on the thread that makes the worker, for the newest request's result only.
    explicit CStatisticsWorker(Deliver deliver);
    ~CStatisticsWorker();
    CStatisticsWorker(const CStatisticsWorker&) = delete;
    CStatisticsWorker& operator=(const CStatisticsWorker&) = delete;

    // Returns the request's serial (the result carries it).
    std::uint64_t Request(SStatisticsRequest request);
    // A request is being read or its result is on its way.
    bool IsBusy() const { return m_delivered != m_latest; }

private:
    void Run();
    SStatisticsResult Read(const SStatisticsRequest& request, std::uint64_t serial);
    bool Superseded(std::uint64_t serial);

    // On the owner's thread: hands the ready result over.
    void TakeReady();

    Deliver m_deliver;
    // On the owner's thread: the worker posts it an event (Qt's queue) when a result is ready.
    std::unique_ptr<QObject> m_wakeUp;
    std::uint64_t m_latest = 0;    // owner's thread only
    std::uint64_t m_delivered = 0; // owner's thread only

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<SStatisticsRequest> m_pending; // under m_lock
    std::uint64_t m_serial = 0;                  // of the newest request, under m_lock
    bool m_stop = false;                         // under m_lock
    CStatisticsQuery* m_reading = nullptr;       // the query under way, under m_lock
    std::optional<SStatisticsResult> m_ready;    // read, not yet handed over, under m_lock
    std::thread m_thread;
};

} // namespace record
