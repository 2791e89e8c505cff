#include "DamageCheck.h"

#include <QFile>

#include <sqlite3.h>

namespace record {

CDamageCheck::~CDamageCheck() {
    Stop();
}

void CDamageCheck::Start(const QString& path) {
    Stop();
    m_done = false;
    m_stopped = false;
    m_damaged = false;
    m_taken = false;
    m_words.clear();
    m_thread = std::thread([this, path] { Run(path); });
}

void CDamageCheck::Run(QString path) {
    // SQLite's own interface: a Qt connection belongs to the thread that made it, and this
    // one must be interruptible from the GUI thread.
    sqlite3* db = nullptr;
    bool damaged = false;
    QString words;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        {
            const std::lock_guard lock(m_lock);
            m_connection = db;
        }
        if (!m_stopped) {
            sqlite3_stmt* check = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK) {
                const int step = sqlite3_step(check);
                if (step == SQLITE_ROW) {
                    words = QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
                    damaged = words != "ok";
                } else {
                    const int code = sqlite3_errcode(db) & 0xff;
                    damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
                    words = QString::fromUtf8(sqlite3_errmsg(db));
                }
            }
            sqlite3_finalize(check);
        }
        const std::lock_guard lock(m_lock);
        m_connection = nullptr;
    }
    sqlite3_close(db);
    m_damaged = damaged && !m_stopped;
    m_words = words;
    m_done = true;
}

void CDamageCheck::Stop() {
    if (!m_thread.joinable())
        return;
    m_stopped = true;
    {
        const std::lock_guard lock(m_lock);
        if (m_connection != nullptr)
            sqlite3_interrupt(m_connection);
    }
    m_thread.join();
}

void CDamageCheck::Wait() {
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<bool> CDamageCheck::TakeResult(QString* words) {
    if (!m_done || m_taken)
        return std::nullopt;
    if (m_thread.joinable())
        m_thread.join();
    m_taken = true;
    *words = m_words;
    return m_damaged;
}

} // namespace record
