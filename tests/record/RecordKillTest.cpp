// The record survives the program being killed at any moment: a child writes answers as fast
// as it can and is killed with SIGKILL once it has reported a varying number of them (it has
// gone on writing meanwhile, so the kill lands anywhere in a transaction). The file must then
// be sound and hold every answer reported, each whole (never half of one), and the next run
// must go on recording in it. Likewise while an older record is being brought up to date,
// when every answer is kept in memory until that ends.
#include "RecordReader.h"
#include "record/LearningRecord.h"
#include "tests/record/OldRecord.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the writer until it has reported `stopAfter` answers, then kills it. Returns the
// answers it reported. held: the upgrade of the older record at path is held in the writer.
int RunAndKill(const QString& path, int stopAfter, int seed, bool held = false) {
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const std::string file = path.toStdString();
    const std::string seedText = std::to_string(seed);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(HARMOVO_RECORD_WRITER, HARMOVO_RECORD_WRITER, file.c_str(), seedText.c_str(),
                held ? "held" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    FILE* lines = ::fdopen(out[0], "r");
    int reported = 0;
    char line[256];
    while (reported < stopAfter && std::fgets(line, sizeof line, lines) != nullptr) {
        if (std::sscanf(line, "attempt %d", &reported) != 1) {
            ADD_FAILURE() << "the writer says: " << line;
            break;
        }
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::fclose(lines);
    return reported;
}

// Every answer whole (all its notes, its quiz's score counting it) and none twice; the scores
// of the quizzes started since `since` (ms).
void ExpectEachAnswerWholeAndOnce(const QString& path, std::int64_t since = 0) {
    EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM attempts a JOIN questions q"
                             " ON q.id = a.question_id WHERE (SELECT count(*) FROM"
                             " attempt_notes n WHERE n.attempt_id = a.id) !="
                             " length(q.notes) - length(replace(q.notes, ' ', '')) + 1"),
              (Rows{{"0"}}));
    EXPECT_EQ(
        ReadRows(path,
                 "SELECT count(*) FROM quizzes z WHERE z.score != (SELECT"
                 " count(*) FROM attempts a JOIN questions q ON q.id ="
                 " a.question_id WHERE q.quiz_id = z.id AND a.right = 1) AND z.started_at >= " +
                     QString::number(since)),
        (Rows{{"0"}}));
    EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM (SELECT count(*) AS n FROM attempts a JOIN"
                             " questions q ON q.id = a.question_id GROUP BY q.quiz_id,"
                             " q.number, a.attempt) WHERE n > 1"),
              (Rows{{"0"}}));
    // The writer sings each first try, a note per note asked; never half of them.
    EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM attempts a JOIN questions q"
                             " ON q.id = a.question_id JOIN quizzes z ON z.id = q.quiz_id"
                             " WHERE z.started_at >= " +
                                 QString::number(since) +
                                 " AND (SELECT count(*) FROM sung_notes s WHERE s.attempt_id ="
                                 " a.id) != CASE WHEN a.attempt = 1 THEN length(q.notes) -"
                                 " length(replace(q.notes, ' ', '')) + 1 ELSE 0 END"),
              (Rows{{"0"}}));
    const Rows sung = ReadRows(path, "SELECT count(*) FROM sung_notes");
    ASSERT_EQ(sung.size(), 1u);
    EXPECT_GT(sung[0][0].toInt(), 0);
    for (const SSummaryCheck& check : SummaryChecks()) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(ReadRows(path, check.kept), ReadRows(path, check.fromAnswers));
    }
}

TEST(RecordKillTest, AKilledProgramLosesAtMostTheAnswerUnderWay) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    int total = 0; // answers the record must hold
    int runs = 0;
    // Many kills, so some surely land between the statements of an answer.
    for (int kill = 0; kill < 24; ++kill) {
        const int stopAfter = 1 + kill * 37 % 200;
        SCOPED_TRACE("killed after " + std::to_string(stopAfter) + " answers");
        const int reported = RunAndKill(path, stopAfter, stopAfter);
        ASSERT_EQ(reported, stopAfter);
        total += reported;
        ++runs;

        EXPECT_EQ(ReadRows(path, "PRAGMA integrity_check"), (Rows{{"ok"}}));
        const Rows count = ReadRows(path, "SELECT count(*) FROM attempts");
        ASSERT_EQ(count.size(), 1u);
        EXPECT_GE(count[0][0].toInt(), total);
        total = count[0][0].toInt(); // the child wrote on until the kill
        ExpectEachAnswerWholeAndOnce(path);
    }
    EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM quizzes"), (Rows{{QString::number(runs)}}));
    // Each run's check of Sa, written before its quiz.
    EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM sa_checks"), (Rows{{QString::number(runs)}}));
}

// Killed while an older record is brought up to date (held there, so every answer is one
// kept), over and over, each run reading back what the runs before it kept: the next run
// that gets the upgrade done holds every answer reported, once, and so does the one after.
TEST(RecordKillTest, AnswersKeptDuringAnUpgradeOutliveAKill) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("learning-record.sqlite");
    ASSERT_TRUE(MakeVersion3Record(path, 10, 1'700'000'000'000)); // 260 answers
    const int older = 260;
    int reported = 0;
    const int runs = 4;
    for (int run = 0; run < runs; ++run) {
        const int stopAfter = 5 + run * 23;
        SCOPED_TRACE("killed after " + std::to_string(stopAfter) + " answers");
        ASSERT_EQ(RunAndKill(path, stopAfter, run + 1, true), stopAfter);
        reported += stopAfter;
        // Nothing reached the file: the upgrade never ended.
        EXPECT_EQ(ReadRows(path, "PRAGMA user_version"), (Rows{{"3"}}));
        EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM attempts"),
                  (Rows{{QString::number(older)}}));
        if (run == 1) {
            // A row cut short by the kill, and bytes of no row: the rows around them count.
            QFile pending(path + ".pending");
            ASSERT_TRUE(pending.open(QIODevice::Append));
            pending.write("{\"kind\":\"attempt\",\"quiz\":\"1\",\"quest");
            const char cut[] = "\xff\x00garbage\n{\"kind\":\"quiz\",\"id\":";
            pending.write(cut, sizeof cut - 1);
        }
    }
    ASSERT_TRUE(QFile::exists(path + ".pending"));
    // A journal whose rows went into the record but which was not yet removed (a kill in
    // between): put back before the next opening, which must not write its rows again.
    ASSERT_TRUE(QFile::copy(path + ".pending", path + ".pending-copy"));

    int total = 0;
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open == 0 ? "the first opening" : "the next");
        if (open == 1) {
            ASSERT_TRUE(QFile::rename(path + ".pending-copy", path + ".pending"));
        }
        {
            record::CLearningRecord opened;
            ASSERT_TRUE(opened.Open(path, 1'900'000'000'000)) << opened.Problem().toStdString();
            opened.Close();
        }
        EXPECT_FALSE(QFile::exists(path + ".pending"));
        EXPECT_EQ(ReadRows(path, "PRAGMA user_version"),
                  (Rows{{QString::number(record::kVersion)}}));
        EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM quizzes"),
                  (Rows{{QString::number(10 + runs)}}));
        const Rows count = ReadRows(path, "SELECT count(*) FROM attempts");
        ASSERT_EQ(count.size(), 1u);
        EXPECT_GE(count[0][0].toInt(), older + reported);
        if (open == 1) {
            EXPECT_EQ(count[0][0].toInt(), total);
        }
        total = count[0][0].toInt();
        ExpectEachAnswerWholeAndOnce(path, 1'800'000'000'000); // the older record's have none
        for (const SSummaryCheck& check : SummaryChecks()) {
            SCOPED_TRACE(check.name);
            EXPECT_EQ(ReadRows(path, check.kept), ReadRows(path, check.fromAnswers));
        }
        // Each run's check of Sa, kept beside the record with its answers, in once.
        EXPECT_EQ(ReadRows(path, "SELECT count(*), count(DISTINCT checked_at) FROM sa_checks"),
                  (Rows{{QString::number(runs), QString::number(runs)}}));
    }
}

} // namespace
