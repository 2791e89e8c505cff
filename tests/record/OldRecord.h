#pragma once
// A record of the version before the summaries (3), holding answers as a learner of a few
// months leaves them, for the tests of bringing such a record up to date. And the summaries'
// figures as computed straight from the answers, to compare the kept ones with.

#include "record/RecordRows.h"
#include "record/RecordSchema.h"
#include "tests/record/RecordReader.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdint>
#include <functional>
#include <future>

// Holds the upgrade of an older record on its thread until released; released at the
// latest as it goes, so a failing test never leaves the upgrade (and the record's close)
// waiting.
class CUpgradeHold {
public:
    std::function<void()> Hook() const {
        return [held = m_held] { held.wait(); };
    }
    void Release() {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }
    ~CUpgradeHold() { Release(); }

private:
    std::promise<void> m_release;
    std::shared_future<void> m_held = m_release.get_future().share();
    bool m_released = false;
};

inline bool MakeVersion3Record(const QString& path, int quizzes, std::int64_t start) {
    static int serial = 0;
    const QString name = QString("test-old-record-%1").arg(++serial);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        QString error;
        QSqlError failure;
        ok = db.open() && record::Migrate(db, &error, 3) == record::MigrationResult::Current &&
             QSqlQuery(db).exec("BEGIN");
        for (int q = 0; ok && q < quizzes; ++q) {
            record::SQuizStart quiz{start + q * 3'600'000LL, 0, q % 4, q % 2, 0, "Out", 20};
            quiz.drill = q % 5 == 0;
            std::int64_t quizRow = 0;
            ok = record::InsertQuiz(db, quiz, &quizRow, &failure);
            for (int n = 1; ok && n <= 20; ++n) {
                const int asked = 48 + (q * 7 + n * 5) % 30;
                std::int64_t questionRow = 0;
                ok = record::InsertQuestion(db, quizRow, n, {asked}, {}, &questionRow, &failure);
                for (int attempt = 1; ok && attempt <= 1 + (n % 3 == 0); ++attempt) {
                    const int played = attempt == 1 && n % 3 == 0 ? asked + 1 : asked;
                    ok = record::InsertAttempt(db,
                                               {questionRow, attempt, quiz.startedAt + n * 1000,
                                                {asked}, {played}, played == asked, 0,
                                                attempt - 1, 1.5},
                                               &failure);
                }
            }
        }
        ok = ok && QSqlQuery(db).exec("COMMIT");
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Each summary beside the same figures summed from the answers: equal rows when the
// summaries are right.
struct SSummaryCheck {
    const char* name;
    QString kept;
    QString fromAnswers;
};

inline std::vector<SSummaryCheck> SummaryChecks() {
    const QString from = " FROM attempt_notes n JOIN attempts a ON a.id = n.attempt_id"
                         " JOIN questions qu ON qu.id = a.question_id"
                         " JOIN quizzes q ON q.id = qu.quiz_id";
    return {
        {"notes",
         "SELECT level, mode, drill, note, asked, right_first, timed, seconds FROM note_totals"
         " ORDER BY 1, 2, 3, 4",
         "SELECT q.level, q.mode, q.drill, n.asked, count(*), sum(n.played = n.asked),"
         " count(a.seconds), total(a.seconds)" + from +
             " WHERE a.attempt = 1 GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4"},
        {"confusions",
         "SELECT note, level, mode, drill, played, times FROM confusion_totals"
         " ORDER BY 1, 2, 3, 4, 5",
         "SELECT n.asked, q.level, q.mode, q.drill, n.played, count(*)" + from +
             " WHERE n.played != n.asked GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3, 4, 5"},
        {"quizzes",
         "SELECT id, asked_questions, answers, last_answer_at FROM quizzes ORDER BY id",
         "SELECT q.id, (SELECT count(*) FROM questions qu WHERE qu.quiz_id = q.id),"
         " (SELECT count(*) FROM questions qu JOIN attempts a ON a.question_id = qu.id"
         " WHERE qu.quiz_id = q.id), (SELECT max(a.answered_at) FROM questions qu"
         " JOIN attempts a ON a.question_id = qu.id WHERE qu.quiz_id = q.id)"
         " FROM quizzes q ORDER BY q.id"},
        {"sung notes",
         "SELECT level, mode, drill, note, sung, cents, cents_squared FROM sung_totals"
         " ORDER BY 1, 2, 3, 4",
         "SELECT q.level, q.mode, q.drill, s.target, count(*), total(s.cents),"
         " total(s.cents * s.cents) FROM sung_notes s JOIN attempts a ON a.id = s.attempt_id"
         " JOIN questions qu ON qu.id = a.question_id JOIN quizzes q ON q.id = qu.quiz_id"
         " GROUP BY 1, 2, 3, 4 ORDER BY 1, 2, 3, 4"},
    };
}
