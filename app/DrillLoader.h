#pragma once
// Gets the weak-notes drill's schedule of a level ready off the GUI thread: a worker with its
// own read-only connection to the learning record takes the state the drill kept there and
// learns the answers given since (or, with no usable state, the whole history), and hands the
// ready schedule back to the GUI thread, where `arrived` is called. Jobs run one at a time,
// in the order asked. Destroying the loader stops a long read and waits for the worker.

#include "quiz/DrillScheduler.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class CDrillLoader : public QObject {
public:
    // A schedule already learnt up to an answer, to go on from.
    struct SBase {
        quiz::CDrillScheduler schedule;
        std::int64_t lastAttempt = 0;
    };
    struct SLoaded {
        SLoaded(int l, quiz::CDrillScheduler s) : level(l), schedule(std::move(s)) {}
        int level = 0;
        quiz::CDrillScheduler schedule;
        std::int64_t lastAttempt = 0; // the last answer of the record it has learnt from
        bool read = false;            // false: the record could not be read; problem says why
        QString problem;
        bool resumed = false; // from a kept state (or a base), not the whole history
        long long learnt = 0; // answers learnt from the record in this load
    };

    explicit CDrillLoader(std::function<void(SLoaded)> arrived);
    ~CDrillLoader() override;
    CDrillLoader(const CDrillLoader&) = delete;
    CDrillLoader& operator=(const CDrillLoader&) = delete;

    // The schedule of a level (its items from ItemsForLevel, learning answers of itemSize
    // notes) from the record at path, from base when given.
    void Load(int level, const QString& path, std::uint32_t seed, std::size_t itemSize,
              std::optional<SBase> base = std::nullopt);

private:
    struct SJob {
        int level = 0;
        QString path;
        std::uint32_t seed = 0;
        std::size_t itemSize = 1;
        std::optional<SBase> base;
    };
    void Work();
    SLoaded Run(SJob job);
    void Deliver();

    std::function<void(SLoaded)> m_arrived;
    std::mutex m_lock; // over the queues and m_quit
    std::condition_variable m_wake;
    std::deque<SJob> m_jobs;
    std::deque<SLoaded> m_done;
    bool m_quit = false;
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};
