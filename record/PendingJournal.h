#pragma once
// The rows kept in memory while the record is brought up to date, also appended to a small
// file beside the record (its name plus ".pending") and flushed to disk with each one, so a
// program killed during an upgrade of many seconds loses none of them. The next opening reads
// them back; the file goes once they are in the record.
//
// One row a line (JSON), so a line cut short by a kill, or any line that does not read, is
// left out and the rest still count.

#include "RecordTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace record {

class CRunRows;

class CPendingJournal {
public:
    // A row as kept: the ids are those handed out to the caller for quizzes and questions.
    enum class Kind { Quiz, Question, Attempt, End, Drill, SaCheck };
    struct SRow {
        Kind kind = Kind::Quiz;
        std::int64_t id = 0;     // the quiz's or question's own id (Quiz, Question)
        std::int64_t quizId = 0; // the quiz it belongs to (Question, Attempt, End)
        SQuizStart quiz;
        int number = 0;
        Notes notes;
        QString name;
        SAttempt attempt;
        SQuizScore score;
        std::int64_t endedAt = 0;
        int level = 0;
        QByteArray state;
        SSaCheck saCheck;
    };

    static QString PathFor(const QString& record) { return record + ".pending"; }

    CPendingJournal() = default;
    CPendingJournal(const CPendingJournal&) = delete;
    CPendingJournal& operator=(const CPendingJournal&) = delete;

    // The journal of the record at path; nothing is written until a row comes.
    void SetRecord(const QString& path);
    // Appends the row and flushes it to disk; false (with why) when it could not, the row
    // then kept in memory only.
    bool Append(const SRow& row, QString* error);
    // The rows of the journal left beside the record, in the order they came.
    std::vector<SRow> Read() const;
    bool Exists() const;
    // The rows are in the record: the journal goes.
    void Remove();

    // Keeps rows read back as rows of the run given now, under ids past lastId (which follows):
    // rows given later never share an id with them.
    // Checks of Sa go with the run's rows.
    static void Replay(const std::vector<SRow>& rows, CRunRows& run,
                       std::map<int, QByteArray>& drill, std::int64_t* lastId);

private:
    QString m_path;
    QFile m_file;
};

} // namespace record
