/*
 * Feeds the drill the record's answers inside one read transaction. Read takes the highest answer
 * id as the end of the snapshot, offers the kept drill state to resume, then passes learn each
 * answer past the point it resumed from. Any failure, a stop asked by another thread included, is
 * thrown as CReadFailure and caught at the end of Read into m_problem.
 */
#include "DrillHistory.h"

#include "AnswerHistory.h"
#include "ReadOnlyRecord.h"
#include "SqlErrorText.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace record {

namespace {

// The first look comes before the first answer, and then one comes before every 1024th answer.
constexpr int kStopCheckEvery = 1024; // answers between looks at the stop flag

class CReadFailure {
public:
    explicit CReadFailure(QString text) : m_text(std::move(text)) {}
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

QString Unreadable(const QSqlError& error) {
    return "the file cannot be read (" + SqlErrorText(error) + ")";
}

void Exec(QSqlQuery& query, const QString& statement) {
    if (!query.exec(statement))
        throw CReadFailure(Unreadable(query.lastError()));
}

} // namespace

bool CDrillHistory::Read(const QString& path, int level, std::optional<std::int64_t> after,
                         int maxNotes, const Resume& resume, const Learn& learn) {
    m_resumed = false;
    // With neither after nor a taken state, the read starts after id 0, so every answer is read.
    m_lastAttempt = after.value_or(0);
    m_read = 0;
    m_problem.clear();
    const CReadOnlyRecord record(path, "harmovo-drill-history");
    try {
        if (!record.IsOpen())
            throw CReadFailure(record.Problem());
        if (record.Version() > 0) { // else not there yet, or without tables: nothing answered
            QSqlDatabase db = record.Database();
            QSqlQuery query(db);
            query.setForwardOnly(true);
            // One snapshot: the window may write an answer meanwhile.
            Exec(query, "BEGIN");
            Exec(query, "SELECT coalesce(max(id), 0) FROM attempts");
            const std::int64_t last = query.next() ? query.value(0).toLongLong() : 0;
            query.finish();
            Exec(query, "SELECT count(*) FROM sqlite_master"
                        " WHERE type = 'table' AND name = 'drill_states'");
            // Without the drill_states table nothing was kept, and the query for a state is
            // skipped.
            const bool kept = query.next() && query.value(0).toInt() > 0;
            query.finish();
            if (!after && kept) {
                query.prepare("SELECT last_attempt, state FROM drill_states WHERE level = ?");
                query.addBindValue(level);
                if (!query.exec())
                    throw CReadFailure(Unreadable(query.lastError()));
                // A state that claims answers the record does not hold is not this
                // record's (a file put back from a copy): learnt again from the start.
                if (query.next() && query.value(0).toLongLong() <= last &&
                    resume(query.value(1).toByteArray())) {
                    m_resumed = true;
                    m_lastAttempt = query.value(0).toLongLong();
                }
                query.finish();
            }
            // The read covers ids in (from, last]: with from 120 and last 150, it reads answers
            // 121 to 150, and ids written after the snapshot are left for the next read.
            const std::int64_t from = m_lastAttempt;
            // The notes of a question are counted by its spaces, so only short questions
            // are read.
            query.prepare("SELECT qu.notes, a.answer, a.attempt, a.right, a.seconds"
                          " FROM attempts a JOIN questions qu ON qu.id = a.question_id"
                          " WHERE a.id > ? AND a.id <= ?"
                          " AND length(qu.notes) - length(replace(qu.notes, ' ', '')) < ?"
                          " ORDER BY a.id");
            query.addBindValue(qint64(from));
            query.addBindValue(qint64(last));
            query.addBindValue(maxNotes);
            if (!query.exec())
                throw CReadFailure(Unreadable(query.lastError()));
            // One answer is reused for every row; seconds is reset each time so that a null time
            // does not keep the previous row's value.
            SRecordedAnswer answer;
            while (query.next()) {
                if (m_stop != nullptr && m_read % kStopCheckEvery == 0 && *m_stop)
                    throw CReadFailure("the read was stopped");
                answer.asked = ParseNotes(query.value(0).toString());
                answer.answer = ParseNotes(query.value(1).toString());
                answer.attempt = query.value(2).toInt();
                answer.right = query.value(3).toInt() != 0;
                answer.seconds.reset();
                if (!query.value(4).isNull())
                    answer.seconds = query.value(4).toDouble();
                learn(answer);
                ++m_read;
            }
            if (query.lastError().isValid())
                throw CReadFailure(Unreadable(query.lastError()));
            query.finish();
            Exec(query, "COMMIT");
            // An after beyond the snapshot's last id is kept rather than lowered.
            m_lastAttempt = std::max(m_lastAttempt, last);
        }
    } catch (const CReadFailure& failure) {
        // On failure, m_resumed, m_lastAttempt and m_read keep the values reached so far, so learn
        // may already have seen some of the answers.
        m_problem = failure.Text();
    }
    // Also true when the record has no tables yet; LastAttempt is then after, or 0.
    return m_problem.isEmpty();
}

} // namespace record
