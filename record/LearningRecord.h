#pragma once
// The learning record: every quiz, question and answer, written as it happens into an SQLite
// file of the learner's (one transaction per answer, WAL journal), so a program killed at any
// moment loses at most the answer being written.
//
// Only a file of ours is ever written to: a new one, one marked as ours, or an older record of
// ours whose tables are exactly ours. A file that is damaged (checked at opening, and whenever
// SQLite finds damage later) or another program's is set aside under a dated name, bytes
// untouched, and a new record started in its place. The file at the path is followed: when it
// is moved, deleted, overwritten or cut short while the program runs, the record at the path
// (a new one if need be) gets every answer of this run, kept for that in memory.
//
// A file that cannot serve otherwise (locked, read-only, written by a newer Harmovo) never
// stops a quiz: Open or the failing write returns false, Problem() says why, and every later
// call does nothing until the next Open. GUI thread only (one connection, no lock).

#include "DamageCheck.h"
#include "RecordIdentity.h"
#include "RecordTypes.h"
#include "RunRows.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QSqlError;

namespace record {

class CLearningRecord {
public:
    // What happened to the file at the path, for the learner to be told.
    enum class NoticeKind {
        Damaged,  // set aside as SetAside names it; a new record was started
        Foreign,  // another program's file, set aside untouched; a new record was started
        Replaced, // the file open was moved, deleted or overwritten; the run goes on at the path
    };
    struct SNotice {
        NoticeKind kind;
        QString setAside; // where the file went (Damaged, Foreign)
        bool atOpening;   // found as the record opened, before any answer of the run
    };

    // Where the record lives by default: the application's data folder.
    static QString DefaultPath();

    CLearningRecord();
    ~CLearningRecord();
    CLearningRecord(const CLearningRecord&) = delete;
    CLearningRecord& operator=(const CLearningRecord&) = delete;

    // Opens (or creates) the file and begins a run. now (ms UTC) dates the name of a file set
    // aside at opening; the clock those found later.
    bool Open(const QString& path, std::int64_t now);
    void Close();
    void SetClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

    bool IsRecording() const { return m_open; }
    QString Path() const { return m_path; }
    // Why the record stopped (empty while it records), and where a file was set aside last
    // (empty when none was).
    QString Problem() const { return m_problem; }
    QString SetAside() const { return m_setAside; }
    // What happened since the last call.
    std::vector<SNotice> TakeNotices();

    // The file is checked for damage on a thread of its own once it opens (the check takes
    // seconds on a large record). PollCheck acts on its result once it is in (damage: set
    // aside, the run moved to a new record) and tells whether it is; each write polls too.
    // FinishCheck waits for the result and acts on it.
    bool PollCheck();
    void FinishCheck();

    // Each returns the new row's id, or none when the record cannot serve.
    std::optional<std::int64_t> BeginQuiz(const SQuizStart& quiz);
    std::optional<std::int64_t> AddQuestion(std::int64_t quizId, int number, const Notes& notes,
                                            const QString& name = {});
    // The attempt, its notes and the quiz's score so far, in one transaction.
    bool AddAttempt(std::int64_t quizId, const SAttempt& attempt, const SQuizScore& soFar);
    bool EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final);
    // The weak-notes drill's state of a level, as learnt up to the last answer written.
    bool KeepDrillState(int level, const QByteArray& state);

private:
    enum class Opening { Opened, Damaged, Foreign, Failed };
    enum class Cause { Damaged, Replaced, Overwritten };

    bool OpenAtPath(std::int64_t now, bool atOpening);
    Opening OpenFile(QString* error);
    Opening InspectFile(QString* error);
    // Closes the connection; checkpoint false leaves the journal out of the file.
    void Shut(bool checkpoint);
    bool SetFileAside(std::int64_t now, const QString& why, QString* error);
    bool Fail(const QString& what, const QString& error);
    std::int64_t Now() const;

    // Runs write (which returns false with SQLite's failure) on the record at the path: first
    // follows the file, then, when the write finds damage, sets the file aside and runs it
    // again on the new record.
    bool Write(const QString& what, const std::function<bool(QSqlError*)>& write);
    bool FollowTheFile();
    // Leaves the file open, starts again on what the path holds and writes the run's rows
    // into it.
    bool Recover(Cause cause, QString* error);

    QString m_connection;
    QString m_path;
    QString m_problem;
    QString m_setAside;
    bool m_open = false;
    std::function<std::int64_t()> m_clock;
    CRecordIdentity m_identity;
    CDamageCheck m_check;
    CRunRows m_run;
    std::vector<SNotice> m_notices;
};

} // namespace record
