// The record written on a writer thread of its own: the thread giving the answers never waits
// for the file, the answers land in the order given, a flush or a close has every one of them
// in the file, and what the record finds (a file that cannot serve, a file replaced) reaches
// the giving thread in the record's own words.
#include "record/RecordWriter.h"
#include "record/LearningRecord.h"
#include "tests/record/RecordReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using record::CRecordWriter;

constexpr std::int64_t kWriterNow = 1'750'000'000'000;

class RecordWriterTest : public ::testing::Test {
protected:
    QString Path() const { return m_dir.filePath("record.sqlite"); }
    Rows Read(const QString& sql) { return ReadRows(Path(), sql); }

    // A quiz of `answers` questions handed over, each answered once at kWriterNow + its number.
    static void Give(CRecordWriter& writer, int answers) {
        const auto quiz = writer.BeginQuiz({kWriterNow, 0, 1, 1, 0, "Out", answers});
        ASSERT_TRUE(quiz);
        for (int n = 1; n <= answers; ++n) {
            const int asked = 50 + n % 20;
            const auto question = writer.AddQuestion(*quiz, n, {asked});
            ASSERT_TRUE(question);
            ASSERT_TRUE(writer.AddAttempt(
                *quiz, {*question, 1, kWriterNow + n, {asked}, {asked}, true, 0, 0, 2.0},
                {QString("Score: %1").arg(n), n, 1, 1}));
        }
        ASSERT_TRUE(writer.EndQuiz(*quiz, kWriterNow + answers + 1, {"Final", answers, 1, 1}));
    }

    QTemporaryDir m_dir;
};

// The writer held inside a write: the giving thread hands over a whole quiz all the same, and
// none of it is in the file; released, a flush has it all, in order, the quiz's score last.
TEST_F(RecordWriterTest, TheGivingThreadNeverWaitsForTheFile) {
    CRecordWriter writer;
    ASSERT_TRUE(writer.Open(Path(), kWriterNow)) << writer.Problem().toStdString();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> heldPromise;
    std::future<void> held = heldPromise.get_future();
    bool first = true;
    writer.SetChanged([&, released] {
        if (std::exchange(first, false)) {
            heldPromise.set_value();
            released.wait();
        }
    });
    held.wait(); // held right after it took the callback, the first thing it ran after Open

    // Guarded against a writer that makes the giver wait: that would never end while held.
    auto giving = std::async(std::launch::async, [&] { Give(writer, 300); });
    ASSERT_EQ(giving.wait_for(std::chrono::minutes(1)), std::future_status::ready)
        << "the giving thread waited for the held writer";
    giving.get();
    EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"0"}}));
    EXPECT_EQ(writer.AnswersWritten(), 0);

    release.set_value();
    writer.Flush();
    EXPECT_EQ(writer.AnswersWritten(), 300);
    EXPECT_EQ(Read("SELECT count(*), min(answered_at) - " + QString::number(kWriterNow) +
                   ", max(answered_at) - " + QString::number(kWriterNow) + " FROM attempts"),
              (Rows{{"300", "1", "300"}}));
    // In the order given: row ids follow the answers' times.
    EXPECT_EQ(Read("SELECT count(*) FROM attempts a JOIN attempts b ON b.id > a.id"
                   " WHERE b.answered_at < a.answered_at"),
              (Rows{{"0"}}));
    EXPECT_EQ(
        Read("SELECT score, score_line, ended_at - " + QString::number(kWriterNow) + " FROM quizzes"),
        (Rows{{"300", "Final", "301"}}));
}

// Closing writes every answer queued before the file closes.
TEST_F(RecordWriterTest, CloseWritesEveryAnswerQueued) {
    {
        CRecordWriter writer;
        ASSERT_TRUE(writer.Open(Path(), kWriterNow));
        Give(writer, 200);
        writer.Close();
        EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"200"}}));
        EXPECT_FALSE(writer.IsRecording());
        // A closed record takes no more answers.
        EXPECT_FALSE(writer.BeginQuiz({kWriterNow, 0, 1, 1, 0, "Out", 1}));
    }
    {
        CRecordWriter writer; // the destructor alone closes it, no answer lost
        ASSERT_TRUE(writer.Open(Path(), kWriterNow));
        Give(writer, 50);
    }
    EXPECT_EQ(Read("SELECT count(*), count(DISTINCT question_id) FROM attempts"),
              (Rows{{"250", "250"}}));
    EXPECT_EQ(Read("PRAGMA integrity_check"), (Rows{{"ok"}}));
}

// What must read the answers given (the drill's schedule) runs after them: on the writer's
// thread, every answer handed over before it in the file, none of those handed over after.
TEST_F(RecordWriterTest, AfterWritesRunsOnceTheAnswersBeforeItAreInTheFile) {
    CRecordWriter writer;
    ASSERT_TRUE(writer.Open(Path(), kWriterNow));
    Give(writer, 100);
    std::promise<Rows> seen;
    writer.AfterWrites([&] { seen.set_value(Read("SELECT count(*) FROM attempts")); });
    Give(writer, 20);
    EXPECT_EQ(seen.get_future().get(), (Rows{{"100"}}));
    writer.Flush();
    EXPECT_EQ(Read("SELECT count(*) FROM attempts"), (Rows{{"120"}}));
}

// A file that cannot serve, and a file replaced under the run: the giving thread learns it in
// the same words the record itself uses, and a replaced record still gets the whole run.
TEST_F(RecordWriterTest, WhatTheRecordFindsReachesTheGivingThreadInItsOwnWords) {
    {
        // Written by a newer version: refused, as the record refuses it.
        CRecordWriter make;
        ASSERT_TRUE(make.Open(Path(), kWriterNow));
        make.Close();
        ASSERT_EQ(ReadRows(Path(), "PRAGMA user_version = 99"), Rows{});
    }
    QString expected;
    {
        record::CLearningRecord direct;
        EXPECT_FALSE(direct.Open(Path(), kWriterNow));
        expected = direct.Problem();
    }
    ASSERT_FALSE(expected.isEmpty());
    {
        CRecordWriter writer;
        EXPECT_FALSE(writer.Open(Path(), kWriterNow));
        EXPECT_EQ(writer.Problem(), expected);
        EXPECT_FALSE(writer.BeginQuiz({kWriterNow, 0, 1, 1, 0, "Out", 1}));
    }

    // Deleted while the run goes on: told as replaced, and the record at the path has it all.
    const QString other = m_dir.filePath("other.sqlite");
    CRecordWriter writer;
    ASSERT_TRUE(writer.Open(other, kWriterNow));
    Give(writer, 5);
    writer.Flush();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(other + suffix);
    Give(writer, 3);
    writer.Flush();
    const auto notices = writer.TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, record::CLearningRecord::NoticeKind::Replaced);
    EXPECT_TRUE(writer.IsRecording()) << writer.Problem().toStdString();
    writer.Close();
    EXPECT_EQ(ReadRows(other, "SELECT count(*) FROM attempts"), (Rows{{"8"}}));
}

} // namespace

namespace {

// A sung answer and a check of Sa handed over are queued like any write and land whole, in
// the order given; a writer whose record cannot serve refuses the check at once.
TEST_F(RecordWriterTest, SungNotesAndChecksOfSaAreQueuedInOrder) {
    CRecordWriter writer;
    ASSERT_TRUE(writer.Open(Path(), kWriterNow)) << writer.Problem().toStdString();
    ASSERT_TRUE(writer.AddSaCheck({kWriterNow - 1, 0, 50, -2.5, 4.0, 1.0, 5000}));
    const auto quiz = writer.BeginQuiz({kWriterNow, 0, 1, 1, 0, "Out", 1});
    ASSERT_TRUE(quiz);
    const auto question = writer.AddQuestion(*quiz, 1, {55, 59});
    ASSERT_TRUE(question);
    record::SAttempt sung{*question, 1, kWriterNow + 1, {55, 59}, {55, 59}, true, 0, 0, 2.0};
    sung.sung = {{55, 195.1, -12.5, 500}, {59, 247.9, 6.0, 420}};
    ASSERT_TRUE(writer.AddAttempt(*quiz, sung, {"Score: 1", 1, 1, 1}));
    ASSERT_TRUE(writer.AddSaCheck({kWriterNow + 2, 0, 50, 1.5, 3.0, -0.5, 5000}));
    writer.Flush();
    EXPECT_EQ(Read("SELECT position, target, median_hz, cents, duration_ms FROM sung_notes"),
              (Rows{{"0", "55", "195.1", "-12.5", "500"}, {"1", "59", "247.9", "6", "420"}}));
    EXPECT_EQ(Read("SELECT mean_cents FROM sa_checks ORDER BY id"), (Rows{{"-2.5"}, {"1.5"}}));
    writer.Close();

    ASSERT_TRUE(ExecOn(Path(), {"PRAGMA user_version = 99"}));
    CRecordWriter newer;
    EXPECT_FALSE(newer.Open(Path(), kWriterNow));
    EXPECT_FALSE(newer.AddSaCheck({kWriterNow + 3, 0, 50, 0.0, 0.0, 0.0, 5000}));
}

} // namespace
