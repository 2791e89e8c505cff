#include "StatisticsWorker.h"

#include <QCoreApplication>
#include <QEvent>

namespace record {

namespace {

// Runs its action on its own thread when an event is posted to it. The result itself is
// handed over under the worker's lock: the event carries nothing.
class CWakeUp : public QObject {
public:
    explicit CWakeUp(std::function<void()> action) : m_action(std::move(action)) {}
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

CStatisticsWorker::CStatisticsWorker(Deliver deliver)
    : m_deliver(std::move(deliver)), m_wakeUp(std::make_unique<CWakeUp>([this] { TakeReady(); })),
      m_thread([this] { Run(); }) {}

CStatisticsWorker::~CStatisticsWorker() {
    {
        const std::lock_guard lock(m_lock);
        m_stop = true;
        if (m_reading != nullptr)
            m_reading->Interrupt();
    }
    m_wake.notify_all();
    m_thread.join();
    // Wake-ups still queued go with m_wakeUp.
}

void CStatisticsWorker::TakeReady() {
    std::optional<SStatisticsResult> result;
    {
        const std::lock_guard lock(m_lock);
        result.swap(m_ready);
    }
    // A newer request was made after this result was read: its result follows.
    if (!result || result->serial != m_latest)
        return;
    m_delivered = result->serial;
    m_deliver(*result);
}

std::uint64_t CStatisticsWorker::Request(SStatisticsRequest request) {
    std::uint64_t serial = 0;
    {
        const std::lock_guard lock(m_lock);
        serial = ++m_serial;
        m_pending = std::move(request);
        // The read under way is no longer wanted.
        if (m_reading != nullptr)
            m_reading->Interrupt();
    }
    m_latest = serial;
    m_wake.notify_all();
    return serial;
}

bool CStatisticsWorker::Superseded(std::uint64_t serial) {
    const std::lock_guard lock(m_lock);
    return m_stop || serial != m_serial;
}

void CStatisticsWorker::Run() {
    for (;;) {
        SStatisticsRequest request;
        std::uint64_t serial = 0;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait(lock, [this] { return m_stop || m_pending.has_value(); });
            if (m_stop)
                return;
            request = std::move(*m_pending);
            m_pending.reset();
            serial = m_serial;
        }
        SStatisticsResult result = Read(request, serial);
        {
            const std::lock_guard lock(m_lock);
            if (m_stop || serial != m_serial)
                continue; // superseded
            m_ready = std::move(result);
        }
        QCoreApplication::postEvent(m_wakeUp.get(), new QEvent(QEvent::User));
    }
}

SStatisticsResult CStatisticsWorker::Read(const SStatisticsRequest& request,
                                          std::uint64_t serial) {
    SStatisticsResult result;
    result.serial = serial;
    result.request = request;
    // A new reader each time: the file may have appeared, or been replaced, since.
    CStatisticsQuery query(request.path);
    {
        const std::lock_guard lock(m_lock);
        m_reading = &query;
    }
    // Each step only while the request is still wanted.
    const auto wanted = [&] { return query.IsOpen() && !Superseded(serial); };
    if (wanted() && request.figures) {
        result.empty = query.IsEmpty();
        if (!result.empty && wanted())
            result.figures = query.NoteFigures(request.filter);
        if (!result.empty && wanted())
            result.progress = query.Progress(request.filter);
        if (!result.empty && wanted())
            result.totals = query.Totals(request.filter);
    }
    if (wanted() && request.note)
        result.confusions = query.Confusions(*request.note, request.filter);
    if (wanted() && request.scales)
        result.scales = query.ScaleFigures(request.filter);
    if (wanted() && request.intonation)
        result.intonation = query.Intonation(request.filter);
    if (wanted() && request.intonation)
        result.saChecks = query.SaChecks(request.filter);
    result.problem = query.Problem();
    {
        const std::lock_guard lock(m_lock);
        m_reading = nullptr;
    }
    return result;
}

} // namespace record
