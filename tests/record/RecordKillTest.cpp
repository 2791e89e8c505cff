// The record survives the program being killed at any moment: a child writes answers as fast
// as it can and is killed with SIGKILL once it has reported a varying number of them (it has
// gone on writing meanwhile, so the kill lands anywhere in a transaction). The file must then
// be sound and hold every answer reported, each whole (never half of one), and the next run
// must go on recording in it.
#include "RecordReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the writer until it has reported `stopAfter` answers, then kills it. Returns the
// answers it reported.
int RunAndKill(const QString& path, int stopAfter, int seed) {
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
                static_cast<char*>(nullptr));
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
        // Each answer whole: all its notes, and its quiz's score counting it.
        EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM attempts a JOIN questions q"
                                 " ON q.id = a.question_id WHERE (SELECT count(*) FROM"
                                 " attempt_notes n WHERE n.attempt_id = a.id) !="
                                 " length(q.notes) - length(replace(q.notes, ' ', '')) + 1"),
                  (Rows{{"0"}}));
        EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM quizzes z WHERE z.score != (SELECT"
                                 " count(*) FROM attempts a JOIN questions q ON q.id ="
                                 " a.question_id WHERE q.quiz_id = z.id AND a.right = 1)"),
                  (Rows{{"0"}}));
    }
    EXPECT_EQ(ReadRows(path, "SELECT count(*) FROM quizzes"), (Rows{{QString::number(runs)}}));
}

} // namespace
