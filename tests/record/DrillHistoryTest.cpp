// What the weak-notes drill keeps in the record and reads back to resume, on real files: the
// state kept beside the last answer it has learnt from, and only the answers after it.
#include "record/DrillHistory.h"
#include "RecordReader.h"
#include "record/AnswerHistory.h"
#include "tests/support/RecordBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using record::CDrillHistory;
using testsupport::CRecordBuilder;

namespace {

struct SRead {
    bool ok = false;
    std::optional<QByteArray> offered; // the state resume was given
    std::vector<record::Notes> asked;  // the answers learnt, by the notes asked
    bool resumed = false;
    std::int64_t lastAttempt = 0;
    QString problem;
};

SRead Read(const QString& path, int level, std::optional<std::int64_t> after = std::nullopt,
           bool take = true) {
    SRead read;
    CDrillHistory history;
    read.ok = history.Read(
        path, level, after, 2,
        [&](const QByteArray& state) {
            read.offered = state;
            return take;
        },
        [&](const record::SRecordedAnswer& answer) { read.asked.push_back(answer.asked); });
    read.resumed = history.Resumed();
    read.lastAttempt = history.LastAttempt();
    read.problem = history.Problem();
    return read;
}

class DrillHistoryTest : public ::testing::Test {
protected:
    // Answers 1 to 3, the state of level 0 kept, then answers 4 (three notes) and 5.
    void SetUp() override {
        const auto quiz = m_b.Quiz({});
        m_b.Ask(quiz, {60}, {60}, 10);
        m_b.Ask(quiz, {61}, {62}, 20);
        m_b.Ask(quiz, {62, 64}, {62, 64}, 30);
        ASSERT_TRUE(m_b.Record().KeepDrillState(0, "state of level 0"));
        m_b.Ask(quiz, {60, 64, 67}, {60, 64, 67}, 40);
        m_b.Ask(quiz, {63}, {63}, 50);
    }
    CRecordBuilder m_b;
};

TEST_F(DrillHistoryTest, AKeptStateIsReadWithTheAnswersAfterIt) {
    EXPECT_EQ(ReadRows(m_b.Path(), "SELECT level, last_attempt, state FROM drill_states"),
              (Rows{{"0", "3", "state of level 0"}}));
    const SRead read = Read(m_b.Path(), 0);
    EXPECT_TRUE(read.ok) << read.problem.toStdString();
    EXPECT_EQ(read.offered, QByteArray("state of level 0"));
    EXPECT_TRUE(read.resumed);
    EXPECT_EQ(read.asked, (std::vector<record::Notes>{{63}})); // three notes left out
    EXPECT_EQ(read.lastAttempt, 5);

    // Kept again: the row is replaced, beside the last answer now.
    ASSERT_TRUE(m_b.Record().KeepDrillState(0, "later"));
    EXPECT_EQ(ReadRows(m_b.Path(), "SELECT level, last_attempt, state FROM drill_states"),
              (Rows{{"0", "5", "later"}}));
    EXPECT_TRUE(Read(m_b.Path(), 0).asked.empty());
}

TEST_F(DrillHistoryTest, WithoutAUsableStateEveryAnswerIsRead) {
    const std::vector<record::Notes> every = {{60}, {61}, {62, 64}, {63}};
    struct SCase {
        const char* name;
        int level;
        bool take;
        std::vector<QString> prepare;
        bool offered;
    };
    const std::vector<SCase> cases = {
        {"another level kept nothing", 1, true, {}, false},
        {"a state refused", 0, false, {}, true},
        {"a state that claims answers the record does not hold",
         0,
         true,
         {"UPDATE drill_states SET last_attempt = 99"},
         false},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(ExecOn(m_b.Path(), QStringList(c.prepare.begin(), c.prepare.end())));
        const SRead read = Read(m_b.Path(), c.level, std::nullopt, c.take);
        EXPECT_TRUE(read.ok) << c.name;
        EXPECT_EQ(read.offered.has_value(), c.offered) << c.name;
        EXPECT_FALSE(read.resumed) << c.name;
        EXPECT_EQ(read.asked, every) << c.name;
        EXPECT_EQ(read.lastAttempt, 5) << c.name;
    }
}

TEST_F(DrillHistoryTest, GoingOnFromAnAnswerReadsOnlyThoseAfterIt) {
    const SRead read = Read(m_b.Path(), 0, 2);
    EXPECT_TRUE(read.ok);
    EXPECT_FALSE(read.offered); // a schedule is going on: no state is offered
    EXPECT_EQ(read.asked, (std::vector<record::Notes>{{62, 64}, {63}}));
    EXPECT_EQ(read.lastAttempt, 5);
}

TEST(DrillHistory, NoFileIsNoAnswerAndANewerFileIsAProblem) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("record.sqlite");
    const SRead none = Read(path, 0);
    EXPECT_TRUE(none.ok);
    EXPECT_TRUE(none.asked.empty());
    EXPECT_FALSE(QFileInfo::exists(path)); // reading never creates it

    // A newer Harmovo's record: marked as ours, of a version this one cannot read.
    ASSERT_TRUE(ExecOn(path, {"CREATE TABLE later(x)", "PRAGMA user_version = 99",
                              "PRAGMA application_id = 1215133295"}));
    const SRead newer = Read(path, 0);
    EXPECT_FALSE(newer.ok);
    EXPECT_TRUE(newer.problem.contains("newer version of Harmovo")) << newer.problem.toStdString();

    record::CLearningRecord record;
    EXPECT_FALSE(record.Open(path, 0));
    EXPECT_FALSE(record.KeepDrillState(0, "x")); // a record that does not serve keeps nothing
}

} // namespace
