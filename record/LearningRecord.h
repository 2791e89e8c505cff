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
//
// A record of an older version is brought up to date as it opens; in the background if the
// caller asks (building the summaries reads every answer, seconds on a record of years): the
// answers given meanwhile are then kept in memory and written as soon as it is done, or when
// the record closes; each is also appended to a small file beside the record, so a program
// killed meanwhile loses none (the next opening writes them). The journal is copied into the
// file on
// a thread of its own too: an answer's commit only appends to the journal.

#include "Checkpointer.h"
#include "DamageCheck.h"
#include "PendingJournal.h"
#include "RecordFile.h"
#include "RecordIdentity.h"
#include "RecordTypes.h"
#include "RecordUpgrade.h"
#include "RunRows.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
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
        // The answers kept during an upgrade could not be put on disk beside the record
        // (setAside says why): they are in memory only until it ends.
        NotKept,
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
    // An upgrade under way is polled alike, before the check (which follows it).
    bool PollCheck();
    void FinishCheck();
    // An upgrade that reads every answer runs on a thread of its own (the window's choice;
    // Open otherwise returns with the file up to date).
    void SetUpgradeInBackground(bool background) { m_upgradeInBackground = background; }
    // The file is being brought up to date: answers are kept until it is done.
    bool IsUpgrading() const { return m_upgrading; }
    // Whether an upgrade has ended since the last call, whichever call noticed it (a poll or a
    // write): the figures shown then follow the file.
    bool TakeUpgradeEnded() { return std::exchange(m_upgradeEnded, false); }
    // Runs on the upgrade's thread before it starts (tests hold the upgrade there).
    void SetUpgradeHold(std::function<void()> hold) { m_upgradeHold = std::move(hold); }
    // Journal pages that start a copy into the file (smaller in tests), and a wait for the
    // copies asked so far.
    void SetCheckpointPages(int pages) { m_checkpointPages = pages; }
    void WaitForCheckpoints() { m_checkpointer.WaitIdle(); }
    int Checkpoints() const { return m_checkpointer.Copies(); }

    // Each returns the new row's id, or none when the record cannot serve.
    std::optional<std::int64_t> BeginQuiz(const SQuizStart& quiz);
    std::optional<std::int64_t> AddQuestion(std::int64_t quizId, int number, const Notes& notes,
                                            const QString& name = {});
    // The attempt, its notes and the quiz's score so far, in one transaction.
    bool AddAttempt(std::int64_t quizId, const SAttempt& attempt, const SQuizScore& soFar);
    bool EndQuiz(std::int64_t quizId, std::int64_t endedAt, const SQuizScore& final);
    // The weak-notes drill's state of a level, as learnt up to the last answer written.
    bool KeepDrillState(int level, const QByteArray& state);
    // A check of Sa ("Check My Sa"), of no quiz.
    bool AddSaCheck(const SSaCheck& check);

private:
    enum class Cause { Damaged, Replaced, Overwritten };

    bool OpenAtPath(std::int64_t now, bool atOpening);
    Opening OpenFile(QString* error);
    // The last of opening once the file is at the current version.
    void Opened();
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
    // Acts on the upgrade's end, once it is in: the answers kept meanwhile written, or the
    // damaged file set aside. False while it runs.
    bool PollUpgrade();
    // rows: the run's rows too (not yet written anywhere).
    bool WriteKept(bool rows, QString* error);
    // Keeps a row given during an upgrade on disk too.
    void Journal(const CPendingJournal::SRow& row);
    // The rows a run killed during an upgrade left beside the record: kept as this run's own
    // (written now, or when the upgrade under way ends), unless the record already has them.
    void TakePending();
    bool HasRowsOf(const std::vector<CPendingJournal::SRow>& rows);

    QString m_connection;
    QString m_path;
    QString m_problem;
    QString m_setAside;
    bool m_open = false;
    std::function<std::int64_t()> m_clock;
    CRecordIdentity m_identity;
    CDamageCheck m_check;
    CCheckpointer m_checkpointer;
    int m_checkpointPages = CCheckpointer::kPages;
    CRecordUpgrade m_upgrade;
    std::function<void()> m_upgradeHold;
    bool m_upgradeInBackground = false;
    bool m_upgrading = false;
    bool m_upgradeEnded = false;
    std::int64_t m_keptRows = 0;           // stand-in row ids of the rows kept while upgrading
    std::map<int, QByteArray> m_keptDrill; // the drill's states kept meanwhile, by level
    CPendingJournal m_pending;
    bool m_toldNotKept = false;
    CRunRows m_run;
    std::vector<SNotice> m_notices;
};

} // namespace record
