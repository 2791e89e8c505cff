/*
 * Keeps every quiz, question, attempt, score and Sa check this run wrote, with quizzes holding
 * questions and questions holding attempts, so that WriteAll can insert them all again into a new
 * file. The maps turn the id first handed out for a quiz or question into its place in those
 * vectors, and that place's row field gives its current row id.
 */
#include "RunRows.h"
#include "RecordRows.h"

#include <algorithm>

namespace record {

void CRunRows::Clear() {
    m_quizzes.clear();
    m_saChecks.clear();
    m_quizIds.clear();
    m_questionIds.clear();
    m_largestQuizId = m_largestQuestionId = 0;
}

std::int64_t CRunRows::QuizRow(std::int64_t id) const {
    const auto found = m_quizIds.find(id);
    return found == m_quizIds.end() ? id : m_quizzes[found->second].row;
}

std::int64_t CRunRows::QuestionRow(std::int64_t id) const {
    const auto found = m_questionIds.find(id);
    if (found == m_questionIds.end())
        return id;
    return m_quizzes[found->second.quiz].questions[found->second.question].row;
}

std::int64_t CRunRows::Quiz(const SQuizStart& quiz, std::int64_t row) {
    // A row that is already in use as an id gets one past the largest id instead. E.g. ids 5 and 6
    // are rewritten into a fresh file as rows 1 and 2: new rows 3 and 4 keep their numbers, row 5
    // becomes id 7, and QuizRow(7) gives 5.
    const std::int64_t id = m_quizIds.count(row) == 0 ? row : m_largestQuizId + 1;
    m_largestQuizId = std::max(m_largestQuizId, id);
    m_quizIds[id] = m_quizzes.size();
    m_quizzes.push_back({row, quiz, std::nullopt, std::nullopt, {}});
    return id;
}

std::int64_t CRunRows::Question(std::int64_t quizId, int number, const Notes& notes,
                                const QString& name, std::int64_t row) {
    const auto quiz = m_quizIds.find(quizId);
    if (quiz == m_quizIds.end())
        return row; // a quiz of no run kept: nothing to write again
    const std::int64_t id = m_questionIds.count(row) == 0 ? row : m_largestQuestionId + 1;
    m_largestQuestionId = std::max(m_largestQuestionId, id);
    auto& questions = m_quizzes[quiz->second].questions;
    m_questionIds[id] = {quiz->second, questions.size()};
    questions.push_back({row, number, notes, name, {}});
    return id;
}

void CRunRows::Attempt(std::int64_t quizId, const SAttempt& attempt, const SQuizScore& soFar) {
    const auto question = m_questionIds.find(attempt.questionId);
    const auto quiz = m_quizIds.find(quizId);
    if (quiz == m_quizIds.end())
        return;
    // The score follows the quiz even when the question is unknown. The attempt is filed under its
    // question's own quiz.
    m_quizzes[quiz->second].score = soFar;
    if (question != m_questionIds.end())
        m_quizzes[question->second.quiz].questions[question->second.question].attempts.push_back(
            attempt);
}

void CRunRows::End(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final) {
    const auto quiz = m_quizIds.find(quizId);
    if (quiz == m_quizIds.end())
        return;
    m_quizzes[quiz->second].score = final;
    m_quizzes[quiz->second].endedAt = endedAt;
}

bool CRunRows::WriteAll(QSqlDatabase& db, QSqlError* failure) {
    for (SQuiz& quiz : m_quizzes) {
        // quiz.row goes in by address, and the questions below are inserted under whatever it
        // holds afterwards. The first failure stops the writing.
        if (!InsertQuiz(db, quiz.start, &quiz.row, failure))
            return false;
        if (quiz.score && !UpdateScore(db, quiz.row, *quiz.score, quiz.endedAt, failure))
            return false;
        for (SQuestion& question : quiz.questions) {
            if (!InsertQuestion(db, quiz.row, question.number, question.notes, question.name,
                                &question.row, failure))
                return false;
            // Each attempt is copied, so only the inserted copy takes the question's new row.
            for (SAttempt attempt : question.attempts) {
                attempt.questionId = question.row;
                if (!InsertAttempt(db, attempt, failure))
                    return false;
            }
        }
    }
    for (const SSaCheck& check : m_saChecks)
        if (!InsertSaCheck(db, check, failure))
            return false;
    return true;
}

} // namespace record
