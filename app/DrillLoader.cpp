/*
 * Builds each level's drill schedule on a worker thread and hands it back to the GUI thread. Load
 * queues a job under m_lock and wakes the worker. Work takes one job at a time in queue order,
 * runs it outside the lock, stores the result in m_done and posts Deliver to this object's thread.
 * Deliver drains m_done and calls arrived for each result. The destructor sets m_quit so waiting
 * jobs and any result still in flight are dropped, sets m_stop, which the history reader is given,
 * and then joins the worker.
 */
#include "DrillLoader.h"

#include "quiz/DrillStateCodec.h"
#include "record/AnswerHistory.h"
#include "record/DrillHistory.h"

#include <QMetaObject>

namespace {

quiz::SDrillAnswer DrillAnswer(const record::SRecordedAnswer& recorded) {
    quiz::SDrillAnswer answer;
    answer.item.assign(recorded.asked.begin(), recorded.asked.end());
    answer.played.assign(recorded.answer.begin(), recorded.answer.end());
    answer.right = recorded.right;
    // Only an answer right on its first attempt counts as firstTry; a later right attempt does
    // not.
    answer.firstTry = recorded.attempt == 1;
    answer.seconds = recorded.seconds;
    return answer;
}

} // namespace

CDrillLoader::CDrillLoader(std::function<void(SLoaded)> arrived)
    : m_arrived(std::move(arrived)), m_worker([this] { Work(); }) {}

CDrillLoader::~CDrillLoader() {
    {
        const std::lock_guard lock(m_lock);
        m_quit = true;
        m_jobs.clear();
    }
    // The atomic flag is set outside the lock, so a read that is running can see it without
    // waiting on m_lock.
    m_stop = true;
    m_wake.notify_all();
    m_worker.join();
}

void CDrillLoader::Load(int level, const QString& path, std::uint32_t seed, std::size_t itemSize,
                        std::optional<SBase> base) {
    {
        const std::lock_guard lock(m_lock);
        m_jobs.push_back({level, path, seed, itemSize, std::move(base)});
    }
    m_wake.notify_all();
}

void CDrillLoader::Work() {
    for (;;) {
        std::optional<SJob> job;
        {
            std::unique_lock lock(m_lock);
            // Quitting wins over queued jobs: once m_quit is set, the jobs still in the queue are
            // never run.
            m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
            if (m_quit)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        SLoaded loaded = Run(std::move(*job));
        {
            const std::lock_guard lock(m_lock);
            // A result finished while the loader is being destroyed is dropped, and no Deliver is
            // posted to a dying object.
            if (m_quit)
                return;
            m_done.push_back(std::move(loaded));
        }
        // The result itself crosses under the lock; the call only wakes the GUI thread.
        QMetaObject::invokeMethod(
            this, [this] { Deliver(); }, Qt::QueuedConnection);
    }
}

CDrillLoader::SLoaded CDrillLoader::Run(SJob job) {
    const bool fromBase = job.base.has_value();
    SLoaded loaded(job.level,
                   fromBase ? std::move(job.base->schedule)
                            : quiz::CDrillScheduler(quiz::CDrillScheduler::ItemsForLevel(job.level),
                                                    job.seed));
    // Snapshot taken before any answer is learnt, so a failed read can go back to it.
    const quiz::CDrillScheduler start = loaded.schedule;
    record::CDrillHistory history(&m_stop);
    const auto resume = [&](const QByteArray& state) {
        return quiz::CDrillStateCodec::Decode(std::string_view(state.constData(), state.size()),
                                              loaded.schedule);
    };
    const auto learn = [&](const record::SRecordedAnswer& recorded) {
        // Answers with a different number of asked notes are skipped; with itemSize 1, for
        // example, a two-note answer is not learnt.
        if (recorded.asked.size() == job.itemSize)
            loaded.schedule.Record(DrillAnswer(recorded));
    };
    // With a base, only answers after its last attempt are read; without one, the whole history is
    // read.
    const std::optional<std::int64_t> after =
        fromBase ? std::optional(job.base->lastAttempt) : std::nullopt;
    loaded.read =
        history.Read(job.path, job.level, after, static_cast<int>(job.itemSize), resume, learn);
    if (!loaded.read) {
        // Half a read is not trusted: the drill goes on from where it started and learns
        // from this run.
        loaded.problem = history.Problem();
        loaded.schedule = start;
        loaded.lastAttempt = after.value_or(0);
        return loaded;
    }
    // Marked resumed when a base was given or the history had a kept state.
    loaded.resumed = fromBase || history.Resumed();
    loaded.lastAttempt = history.LastAttempt();
    loaded.learnt = history.AnswersRead();
    return loaded;
}

void CDrillLoader::Deliver() {
    std::deque<SLoaded> done;
    {
        const std::lock_guard lock(m_lock);
        // All finished results are taken in one swap, so an earlier Deliver may handle results
        // whose own posted call later finds m_done empty; arrived then runs outside the lock.
        done.swap(m_done);
    }
    for (SLoaded& loaded : done)
        m_arrived(std::move(loaded));
}
