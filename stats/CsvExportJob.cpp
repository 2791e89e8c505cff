#include "stats/CsvExportJob.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace stats {

CCsvExportJob::CCsvExportJob(QString recordPath, QObject* parent)
    : QObject(parent), m_path(std::move(recordPath)) {
    setObjectName("csvExportJob");
}

CCsvExportJob::~CCsvExportJob() {
    m_cancel = true;
    {
        const std::lock_guard lock(m_holdLock);
        m_resumed = true;
    }
    m_holdWake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Its result, if already posted, goes with this object.
}

bool CCsvExportJob::Start(const QString& file, record::SCsvNames names) {
    if (m_busy)
        return false;
    if (m_thread.joinable())
        m_thread.join(); // the last export's thread, already done
    m_busy = true;
    m_thread = std::thread([this, file, names = std::move(names)] { Run(file, names); });
    return true;
}

void CCsvExportJob::Run(const QString& file, const record::SCsvNames& names) {
    record::CStatisticsQuery query(m_path);
    int rows = 0;
    // The names are asked for once per row, in the row's order: the one hook on each row.
    record::SCsvNames hooked = names;
    hooked.level = [&, inner = names.level](int level) {
        RowWritten(query, rows);
        return inner ? inner(level) : QString();
    };
    QString error;
    if (!query.ExportCsv(file, &error, hooked) && error.isEmpty())
        error = "the file could not be written";
#ifdef __GLIBC__
    // The rows went through this thread's own heap: give its pages back rather than keep
    // megabytes the program will not use again.
    malloc_trim(0);
#endif
    if (m_cancel)
        return;
    QMetaObject::invokeMethod(
        this, [this, file, error] { Done(file, error); }, Qt::QueuedConnection);
}

void CCsvExportJob::RowWritten(record::CStatisticsQuery& query, int& rows) {
    ++rows;
    if (rows == m_holdAfter) {
        std::unique_lock lock(m_holdLock);
        m_held = true;
        m_holdWake.wait(lock, [this] { return m_resumed; });
        m_held = false;
    }
    // The row's statement is still running: interrupted, its next step fails, and the export
    // drops its temporary file.
    if (m_cancel)
        query.Interrupt();
}

void CCsvExportJob::Done(const QString& file, const QString& error) {
    if (m_thread.joinable())
        m_thread.join();
    m_busy = false;
    emit Finished(file, error);
}

void CCsvExportJob::HoldAfterRows(int rows) {
    {
        const std::lock_guard lock(m_holdLock);
        m_resumed = false;
    }
    m_holdAfter = rows;
}

bool CCsvExportJob::IsHeld() const {
    const std::lock_guard lock(m_holdLock);
    return m_held;
}

void CCsvExportJob::Resume() {
    m_holdAfter = -1;
    {
        const std::lock_guard lock(m_holdLock);
        m_resumed = true;
    }
    m_holdWake.notify_all();
}

} // namespace stats
