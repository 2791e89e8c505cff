#pragma once
// Builds small learning records for the readers' tests: real SQLite files in a temporary
// folder, written through the record's own writer; and the statements of the oldest record
// version, as written before the writer could.

#include "record/LearningRecord.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace testsupport {

// ms UTC of a moment given in the UTC calendar.
inline std::int64_t UtcMs(int year, int month, int day, int hour = 0, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc())
        .toMSecsSinceEpoch();
}

inline constexpr std::int64_t kMinuteMs = 60 * 1000;
inline constexpr std::int64_t kHourMs = 60 * kMinuteMs;
inline constexpr std::int64_t kDayMs = 24 * kHourMs;

// The statements of a version 1 record as files in the wild have it: the first tables, with
// a quiz in them.
inline QStringList Version1Record() {
    return {
        "CREATE TABLE quizzes(id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL,"
        " utc_offset INTEGER NOT NULL, ended_at INTEGER, level INTEGER NOT NULL,"
        " mode INTEGER NOT NULL, instrument INTEGER NOT NULL, output_device TEXT NOT NULL,"
        " questions INTEGER NOT NULL, score_line TEXT, score INTEGER NOT NULL DEFAULT 0,"
        " accuracy REAL, efficiency REAL)",
        "CREATE TABLE questions(id INTEGER PRIMARY KEY, quiz_id INTEGER NOT NULL REFERENCES"
        " quizzes(id), number INTEGER NOT NULL, notes TEXT NOT NULL)",
        "CREATE TABLE attempts(id INTEGER PRIMARY KEY, question_id INTEGER NOT NULL REFERENCES"
        " questions(id), attempt INTEGER NOT NULL, answered_at INTEGER NOT NULL, answer TEXT NOT"
        " NULL, right INTEGER NOT NULL, replays INTEGER NOT NULL, retries INTEGER NOT NULL,"
        " seconds REAL)",
        "CREATE TABLE attempt_notes(attempt_id INTEGER NOT NULL REFERENCES attempts(id),"
        " position INTEGER NOT NULL, asked INTEGER NOT NULL, played INTEGER,"
        " PRIMARY KEY(attempt_id, position)) WITHOUT ROWID",
        "CREATE INDEX quizzes_by_start ON quizzes(started_at)",
        "CREATE INDEX questions_by_quiz ON questions(quiz_id, number)",
        "CREATE INDEX attempts_by_question ON attempts(question_id, attempt)",
        "CREATE INDEX attempt_notes_by_asked ON attempt_notes(asked, played)",
        "INSERT INTO quizzes(started_at, utc_offset, level, mode, instrument, output_device,"
        " questions) VALUES(5, 0, 3, 0, 1, 'Out', 65)",
        "PRAGMA user_version = 1",
    };
}

class CRecordBuilder {
public:
    CRecordBuilder() : m_path(m_dir.filePath("record.sqlite")) {
        EXPECT_TRUE(m_record.Open(m_path, 0)) << m_record.Problem().toStdString();
    }

    const QString& Path() const { return m_path; }
    record::CLearningRecord& Record() { return m_record; }

    struct SQuiz {
        std::int64_t startedAt = 0;
        int level = 0;
        int mode = 1;
        int utcOffset = 0;
        QString outputDevice = "Built-in Synthesizer";
        int instrument = 0;
        bool drill = false;
    };

    std::int64_t Quiz(const SQuiz& quiz) {
        record::SQuizStart start;
        start.startedAt = quiz.startedAt;
        start.utcOffset = quiz.utcOffset;
        start.level = quiz.level;
        start.mode = quiz.mode;
        start.instrument = quiz.instrument;
        start.outputDevice = quiz.outputDevice;
        start.questions = 10;
        start.drill = quiz.drill;
        const auto id = m_record.BeginQuiz(start);
        EXPECT_TRUE(id.has_value()) << m_record.Problem().toStdString();
        m_number = 0;
        return id.value_or(0);
    }

    // name: the scale or raga a question of the Scale / Raga level sounds.
    std::int64_t Question(std::int64_t quiz, const record::Notes& notes, const QString& name = {}) {
        const auto id = m_record.AddQuestion(quiz, ++m_number, notes, name);
        EXPECT_TRUE(id.has_value()) << m_record.Problem().toStdString();
        return id.value_or(0);
    }

    // One answer to a question; score is the quiz's score after it.
    void Answer(std::int64_t quiz, std::int64_t question, const record::Notes& asked,
                const record::Notes& answer, int attemptNumber, std::int64_t at,
                std::optional<double> seconds = 1.0, int replays = 0, int retries = 0,
                const record::SQuizScore& score = {}) {
        record::SAttempt attempt;
        attempt.questionId = question;
        attempt.attempt = attemptNumber;
        attempt.answeredAt = at;
        attempt.asked = asked;
        attempt.answer = answer;
        attempt.right = asked == answer;
        attempt.replays = replays;
        attempt.retries = retries;
        attempt.seconds = seconds;
        EXPECT_TRUE(m_record.AddAttempt(quiz, attempt, score)) << m_record.Problem().toStdString();
    }

    // One answer to a question of the Scale / Raga level: the scale or raga chosen (empty for
    // none), judged by name. The notes stand for the scales' soundings.
    void AnswerByName(std::int64_t quiz, std::int64_t question, const QString& asked,
                      const QString& chosen, int attemptNumber, std::int64_t at,
                      std::optional<double> seconds = 1.0) {
        record::SAttempt attempt;
        attempt.questionId = question;
        attempt.attempt = attemptNumber;
        attempt.answeredAt = at;
        attempt.asked = {60, 62, 64, 60};
        attempt.answer = chosen.isEmpty() ? record::Notes{} : record::Notes{60, 62, 63, 60};
        attempt.right = asked == chosen;
        attempt.seconds = seconds;
        attempt.askedName = asked;
        attempt.answerName = chosen;
        EXPECT_TRUE(m_record.AddAttempt(quiz, attempt, {})) << m_record.Problem().toStdString();
    }

    // A question asked and answered once, at the given moment.
    void Ask(std::int64_t quiz, const record::Notes& asked, const record::Notes& answer,
             std::int64_t at, std::optional<double> seconds = 1.0) {
        const std::int64_t question = Question(quiz, asked);
        Answer(quiz, question, asked, answer, 1, at, seconds);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    record::CLearningRecord m_record;
    int m_number = 0;
};

} // namespace testsupport
