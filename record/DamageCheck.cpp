#include "DamageCheck.h"

#include <sqlite3.h>

namespace record {

CDamageCheck::~CDamageCheck() {
    Stop();
}

void CDamageCheck::Start(const QString& path) {
    Stop();
    m_damaged = false;
    m_words.clear();
    m_job.Start(path, SQLITE_OPEN_READONLY, [this](sqlite3* db) { Run(db); });
}

void CDamageCheck::Run(sqlite3* db) {
    if (db == nullptr)
        return;
    sqlite3_busy_timeout(db, 500);
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK) {
        const int step = sqlite3_step(check);
        if (step == SQLITE_ROW) {
            m_words =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
            // quick_check answers "ok" when it finds nothing wrong; any other first row counts as
            // damage.
            m_damaged = m_words != "ok";
        } else {
            // Only a corrupt file, or a file that is not a database, counts as damage; a busy or
            // interrupted check does not.
            const int code = sqlite3_errcode(db) & 0xff;
            m_damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
            m_words = QString::fromUtf8(sqlite3_errmsg(db));
        }
    }
    sqlite3_finalize(check);
}

std::optional<bool> CDamageCheck::TakeResult(QString* words) {
    if (!m_job.Take())
        return std::nullopt;
    *words = m_words;
    // A check stopped half way found nothing.
    return m_damaged && !m_job.Stopped();
}

} // namespace record
