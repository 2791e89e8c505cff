#pragma once
// The rows this run has written, kept so that they can be written again into a new record
// when the file they went into is no longer the record (moved, deleted, overwritten, found
// damaged): every answer of a run ends up in the record at its path. A run is small (a few
// hundred bytes an answer), so it is kept whole.
//
// The caller knows each quiz and question by the id handed out as it was written: its row id
// in the file it went into. After the rows are written again they have other row ids; the
// ids handed out stay valid and are translated here.

#include "RecordTypes.h"

#include <QSqlError>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class QSqlDatabase;

namespace record {

class CRunRows {
public:
    void Clear();

    // The row id in the file of a quiz or question known by id; id itself for rows of no
    // earlier run.
    std::int64_t QuizRow(std::int64_t id) const;
    std::int64_t QuestionRow(std::int64_t id) const;

    // Each keeps a row just written, returning the id to hand out for it.
    std::int64_t Quiz(const SQuizStart& quiz, std::int64_t row);
    std::int64_t Question(std::int64_t quizId, int number, const Notes& notes,
                          const QString& name, std::int64_t row);
    // The attempt's questionId is the id handed out for its question.
    void Attempt(std::int64_t quizId, const SAttempt& attempt, const SQuizScore& soFar);
    void End(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final);
    void SaCheck(const SSaCheck& check) { m_saChecks.push_back(check); }

    // Writes every row kept into db, in the order they came, inside the caller's transaction.
    bool WriteAll(QSqlDatabase& db, QSqlError* failure);

private:
    struct SQuestion {
        std::int64_t row = 0;
        int number = 0;
        Notes notes;
        QString name;
        std::vector<SAttempt> attempts;
    };
    struct SQuiz {
        std::int64_t row = 0;
        SQuizStart start;
        std::optional<SQuizScore> score;
        std::optional<std::int64_t> endedAt;
        std::vector<SQuestion> questions;
    };
    struct SQuestionAt {
        std::size_t quiz = 0;
        std::size_t question = 0;
    };

    // The id itself when no id handed out yet is that number, else one past the largest.
    template <class Map> std::int64_t FreeId(const Map& ids, std::int64_t row);

    std::vector<SQuiz> m_quizzes;
    std::vector<SSaCheck> m_saChecks;
    std::unordered_map<std::int64_t, std::size_t> m_quizIds;
    std::unordered_map<std::int64_t, SQuestionAt> m_questionIds;
    std::int64_t m_largestQuizId = 0;
    std::int64_t m_largestQuestionId = 0;
};

} // namespace record
