#include "record/PendingJournal.h"
#include "record/LearningRecord.h"
#include "tests/record/RecordReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t kJournalNow = 1'760'000'000'000;

} // namespace

// A quiz kept in the journal while the record was busy arrives whole: its context and the
// notes it practised too, not only what older quizzes had.
TEST(PendingJournal, AQuizKeepsItsContextAndItsPractisedNotes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("record.sqlite");
    {
        record::CLearningRecord made;
        ASSERT_TRUE(made.Open(path, kJournalNow));
    }
    record::CPendingJournal journal;
    journal.SetRecord(path);
    QString error;
    record::CPendingJournal::SRow row;
    row.kind = record::CPendingJournal::Kind::Quiz;
    row.id = 1;
    row.quiz = {kJournalNow, 0, 2, 1, 0, "Out", 10, false, 3, "0 2 4 5 7 9 11"};
    ASSERT_TRUE(journal.Append(row, &error)) << error.toStdString();
    row = {};
    row.kind = record::CPendingJournal::Kind::Question;
    row.id = 2;
    row.quizId = 1;
    row.number = 1;
    row.notes = {60, 64};
    ASSERT_TRUE(journal.Append(row, &error)) << error.toStdString();

    record::CLearningRecord record;
    ASSERT_TRUE(record.Open(path, kJournalNow)) << record.Problem().toStdString();
    record.Close();
    EXPECT_FALSE(journal.Exists());
    EXPECT_EQ(ReadRows(path, "SELECT level, questions, context, practice_notes FROM quizzes"),
              (Rows{{"2", "10", "3", "0 2 4 5 7 9 11"}}));
}
