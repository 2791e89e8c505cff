#pragma once
// The learning record: every quiz, question and answer, written as it happens into an SQLite
// file of the learner's (one transaction per answer, WAL journal), so a program killed at any
// moment loses at most the answer being written.
//
// A file that cannot serve (damaged, locked, read-only, written by a newer Harmovo) never
// stops a quiz: Open or the failing write returns false, Problem() says why, and every later
// call does nothing until the next Open. A damaged file is first set aside under a dated name
// and a new record started in its place. GUI thread only (one connection, no lock).

#include "RecordTypes.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace record {

class CLearningRecord {
public:
    // Where the record lives by default: the application's data folder.
    static QString DefaultPath();

    CLearningRecord();
    ~CLearningRecord();
    CLearningRecord(const CLearningRecord&) = delete;
    CLearningRecord& operator=(const CLearningRecord&) = delete;

    // Opens (or creates) the file. now (ms UTC) dates the name of a damaged file set aside.
    bool Open(const QString& path, std::int64_t now);
    void Close();

    bool IsRecording() const { return m_open; }
    QString Path() const { return m_path; }
    // Why the record stopped (empty while it records), and where a damaged file was set aside
    // (empty when none was).
    QString Problem() const { return m_problem; }
    QString SetAside() const { return m_setAside; }

    // Each returns the new row's id, or none when the record cannot serve.
    std::optional<std::int64_t> BeginQuiz(const SQuizStart& quiz);
    std::optional<std::int64_t> AddQuestion(std::int64_t quizId, int number, const Notes& notes,
                                            const QString& name = {});
    // The attempt, its notes and the quiz's score so far, in one transaction.
    bool AddAttempt(std::int64_t quizId, const SAttempt& attempt, const SQuizScore& soFar);
    bool EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final);

private:
    bool OpenFile(QString* error, bool* damaged);
    bool Fail(const QString& what, const QString& error);
    bool SetDamagedFileAside(std::int64_t now, QString* error);

    QString m_connection;
    QString m_path;
    QString m_problem;
    QString m_setAside;
    bool m_open = false;
};

} // namespace record
