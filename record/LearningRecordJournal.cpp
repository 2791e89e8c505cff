// The learning record's side journal: while an upgrade holds the file, each row kept for it
// is appended beside the record, so a run killed before the upgrade ends loses nothing; the
// next opening takes the journal in, once.
#include "LearningRecord.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace record {

void CLearningRecord::Journal(const CPendingJournal::SRow& row) {
    QString error;
    if (m_pending.Append(row, &error) || m_toldNotKept)
        return;
    m_toldNotKept = true;
    m_notices.push_back({NoticeKind::NotKept, error, false});
}

bool CLearningRecord::HasRowsOf(const std::vector<CPendingJournal::SRow>& rows) {
    // A quiz is known by its start to the millisecond: the same start, level and length
    // already in the record means the journal went in and only its removal was cut short.
    const auto quiz = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
        return row.kind == CPendingJournal::Kind::Quiz;
    });
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (quiz == rows.end()) {
        // The drill's states alone change nothing when written again; a check of Sa would
        // be there twice.
        const auto check = std::find_if(rows.begin(), rows.end(), [](const auto& row) {
            return row.kind == CPendingJournal::Kind::SaCheck;
        });
        if (check == rows.end())
            return false;
        query.prepare("SELECT count(*) FROM sa_checks WHERE checked_at = ? AND sa = ?");
        query.addBindValue(qint64(check->saCheck.checkedAt));
        query.addBindValue(check->saCheck.saNote);
        return query.exec() && query.next() && query.value(0).toLongLong() > 0;
    }
    query.prepare("SELECT count(*) FROM quizzes WHERE started_at = ? AND utc_offset = ?"
                  " AND level = ? AND questions = ?");
    query.addBindValue(qint64(quiz->quiz.startedAt));
    query.addBindValue(quiz->quiz.utcOffset);
    query.addBindValue(quiz->quiz.level);
    query.addBindValue(quiz->quiz.questions);
    return query.exec() && query.next() && query.value(0).toLongLong() > 0;
}

void CLearningRecord::TakePending() {
    const std::vector<CPendingJournal::SRow> rows = m_pending.Read();
    if (rows.empty() || HasRowsOf(rows)) {
        m_pending.Remove();
        return;
    }
    CPendingJournal::Replay(rows, m_run, m_keptDrill, &m_keptRows);
    if (m_upgrading)
        return; // written with the answers of this run when the upgrade ends
    QString error;
    if (!WriteKept(true, &error)) {
        m_problem = "the answers kept beside it by an earlier run could not be written into "
                    "it: " +
                    error;
        m_open = false;
    }
}

} // namespace record
