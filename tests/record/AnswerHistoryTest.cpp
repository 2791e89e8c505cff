// The answers the weak-notes drill learns from, read back from a real record.
#include "record/AnswerHistory.h"
#include "RecordReader.h"
#include "tests/support/RecordBuilder.h"

#include <gtest/gtest.h>

using record::ReadAnswerHistory;
using testsupport::CRecordBuilder;

namespace {

// The second argument of ReadAnswerHistory is the most notes a question may ask and still be read:
// with 2, the three-note question is skipped and the other three answers come back in the order
// written.
TEST(AnswerHistory, EveryAnswerToAShortQuestionOldestFirst) {
    CRecordBuilder b;
    const auto quiz = b.Quiz({});
    const auto pair = b.Question(quiz, {60, 67});
    b.Answer(quiz, pair, {60, 67}, {60, 66}, 1, 10, 2.5);
    // An answer written without seconds reads back as an empty optional, as a[1].seconds shows.
    b.Answer(quiz, pair, {60, 67}, {60, 67}, 2, 20, std::nullopt);
    b.Ask(quiz, {60, 64, 67}, {60, 64, 67}, 30); // three notes: left out
    b.Ask(quiz, {65}, {66}, 40, 4.0);

    const auto history = ReadAnswerHistory(b.Path(), 2);
    EXPECT_TRUE(history.problem.isEmpty()) << history.problem.toStdString();
    ASSERT_EQ(history.answers.size(), 3u);
    const auto& a = history.answers;
    EXPECT_EQ(a[0].asked, (record::Notes{60, 67}));
    EXPECT_EQ(a[0].answer, (record::Notes{60, 66}));
    EXPECT_EQ(a[0].attempt, 1);
    EXPECT_FALSE(a[0].right);
    EXPECT_EQ(a[0].seconds, 2.5);
    EXPECT_EQ(a[1].attempt, 2);
    EXPECT_TRUE(a[1].right);
    EXPECT_FALSE(a[1].seconds);
    EXPECT_EQ(a[2].asked, (record::Notes{65}));
    EXPECT_EQ(a[2].answer, (record::Notes{66}));

    // With a bound of 1, only the answer to {65} is left of the four written.
    EXPECT_EQ(ReadAnswerHistory(b.Path(), 1).answers.size(), 1u);
}

TEST(AnswerHistory, NoFileIsNoAnswerAndANewerFileIsAProblem) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("record.sqlite");
    // A missing file is not a problem: no answers, an empty problem text.
    const auto none = ReadAnswerHistory(path, 2);
    EXPECT_TRUE(none.answers.empty());
    EXPECT_TRUE(none.problem.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path)); // reading never creates it

    // A user_version of 99 is taken as a newer schema, and the problem text says so instead of any
    // answers being read.
    ASSERT_TRUE(ExecOn(path, {"CREATE TABLE later(x)", "PRAGMA user_version = 99"}));
    EXPECT_TRUE(ReadAnswerHistory(path, 2).problem.contains("newer version of Harmovo"));
}

} // namespace
