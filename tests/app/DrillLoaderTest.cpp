// The drill's schedule got ready on a worker from a real record: resumed from the state kept
// there plus the answers given since, it is the schedule that learning every answer gives;
// a state that cannot be used means learning every answer; the result is handed back to the
// thread that asked.
#include "app/DrillLoader.h"
#include "quiz/DrillStateCodec.h"
#include "record/AnswerHistory.h"
#include "tests/record/RecordReader.h"
#include "tests/support/RecordBuilder.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using quiz::CDrillScheduler;
using quiz::CDrillStateCodec;
using testsupport::CRecordBuilder;

namespace {

// Shared by the loader and every schedule built here, so that equal learning draws equal
// questions.
constexpr std::uint32_t kSeed = 3;

// Builds one record through m_b, then checks what the loader hands back against a schedule that
// learns every answer of that record.
class DrillLoaderTest : public ::testing::Test {
protected:
    // Answers at the single-note levels and at the levels of pairs: first tries and retries,
    // right and wrong, quick, slow and untimed.
    void Answer(int answers) {
        const auto quiz = m_b.Quiz({});
        for (int i = 0; i < answers; ++i, ++m_serial) {
            // Since 7 and 12 share no factor, every run of twelve serials asks each note 60-71
            // once: serial 0 gives 60, 1 gives 67, 2 gives 62.
            const int note = 60 + (m_serial * 7) % 12;
            // Serials 4, 9, 14 and so on ask a pair, the note and a major third above; only levels
            // 2 and up learn those.
            const record::Notes asked =
                m_serial % 5 == 4 ? record::Notes{note, note + 4} : record::Notes{note};
            record::Notes played = asked;
            // Note 65 is always answered a semitone high on its last note, as is every seventh
            // serial, serial 0 included.
            if (note == 65 || m_serial % 7 == 0)
                played.back() += 1;
            // Every sixth serial is untimed; the others take 0.5 to 4.5 seconds in steps of 0.5.
            const std::optional<double> seconds =
                m_serial % 6 == 0 ? std::nullopt : std::optional(0.5 + (m_serial % 9) * 0.5);
            const auto question = m_b.Question(quiz, asked);
            m_b.Answer(quiz, question, asked, played, 1, m_serial, seconds);
            // A wrong first try is followed by a right second attempt, so the record holds retries
            // as well as first tries.
            if (played != asked)
                m_b.Answer(quiz, question, asked, asked, 2, m_serial, seconds);
        }
    }

    // The schedule that learning every answer of the record gives.
    CDrillScheduler Whole(int level) {
        // Must match the size the tests pass to Load; answers of the other size are skipped below.
        const std::size_t size = level >= 2 ? 2 : 1;
        CDrillScheduler schedule(CDrillScheduler::ItemsForLevel(level), kSeed);
        for (const auto& recorded : record::ReadAnswerHistory(m_b.Path(), 2).answers) {
            if (recorded.asked.size() != size)
                continue;
            schedule.Record({quiz::DrillItem(recorded.asked.begin(), recorded.asked.end()),
                             quiz::DrillItem(recorded.answer.begin(), recorded.answer.end()),
                             recorded.right, recorded.attempt == 1, recorded.seconds});
        }
        return schedule;
    }

    std::optional<CDrillLoader::SLoaded> Load(int level,
                                              std::optional<CDrillLoader::SBase> base = {}) {
        std::optional<CDrillLoader::SLoaded> loaded;
        const QThread* asking = QThread::currentThread();
        // The callback fails the test unless it runs on the thread that called Load, then keeps
        // the result.
        CDrillLoader loader([&](CDrillLoader::SLoaded l) {
            EXPECT_EQ(QThread::currentThread(), asking);
            loaded.emplace(std::move(l));
        });
        loader.Load(level, m_b.Path(), kSeed, level >= 2 ? 2 : 1, std::move(base));
        // qWaitFor processes events while it waits, which lets a result posted back to this thread
        // arrive.
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, 60000));
        // Empty if nothing arrived within a minute.
        return loaded;
    }

    void Keep(int level, const CDrillScheduler& schedule) {
        // Stored as the level's kept state, which later loads of that level resume from.
        const std::string bytes = CDrillStateCodec::Encode(schedule);
        ASSERT_TRUE(m_b.Record().KeepDrillState(level, QByteArray::fromStdString(bytes)));
    }

    // The same state, and the same questions drawn from it.
    static void ExpectSame(CDrillScheduler expected, CDrillScheduler actual, const char* what) {
        // Equal encodings alone are not enough: forty questions are then drawn from both and
        // recorded into both, every fourth answered wrong (q = 0, 4, 8, …).
        EXPECT_EQ(CDrillStateCodec::Encode(expected), CDrillStateCodec::Encode(actual)) << what;
        for (int q = 0; q < 40; ++q) {
            const quiz::DrillItem item = expected.Next();
            ASSERT_EQ(item, actual.Next()) << what << ", question " << q;
            const quiz::SDrillAnswer answer{item, item, q % 4 != 0, true, 1.0};
            expected.Record(answer);
            actual.Record(answer);
        }
    }

    CRecordBuilder m_b;
    int m_serial = 0;
};

TEST_F(DrillLoaderTest, AKeptStateAndTheAnswersSinceGiveWhatEveryAnswerGives) {
    Answer(300);
    for (int level : {0, 2}) {
        // Nothing is kept yet, so this load learns every answer and does not resume.
        const auto first = Load(level);
        ASSERT_TRUE(first && first->read) << first->problem.toStdString();
        EXPECT_FALSE(first->resumed);
        ExpectSame(Whole(level), first->schedule, "every answer");
        Keep(level, first->schedule);
    }
    Answer(40);
    for (int level : {0, 2}) {
        const auto resumed = Load(level);
        ASSERT_TRUE(resumed && resumed->read);
        EXPECT_TRUE(resumed->resumed);
        // Forty new questions, each with at most one retry, give at most 80 attempts.
        EXPECT_GE(resumed->learnt, 40); // the answers since, retries included
        EXPECT_LE(resumed->learnt, 80);
        // lastAttempt is the id of the newest attempt in the record.
        EXPECT_EQ(QString::number(resumed->lastAttempt),
                  ReadRows(m_b.Path(), "SELECT max(id) FROM attempts").at(0).at(0));
        ExpectSame(Whole(level), resumed->schedule, "resumed");
    }
}

TEST_F(DrillLoaderTest, AStateThatCannotBeUsedMeansLearningEveryAnswer) {
    Answer(200);
    const CDrillScheduler whole = Whole(0);
    Keep(0, whole);
    Answer(20);
    const std::string good = CDrillStateCodec::Encode(whole);
    // The first half of a valid encoding.
    const QByteArray cut = QByteArray::fromStdString(good.substr(0, good.size() / 2));
    struct SCase {
        const char* name;
        QString state; // an SQL value
    };
    // Each case is an SQL literal put in place of the kept state; the last is a valid level-2
    // schedule offered to a level-0 load.
    const std::vector<SCase> cases = {
        {"garbage", "X'00ff00ff13'"},
        {"empty", "X''"},
        {"cut short", "X'" + cut.toHex() + "'"},
        {"a text", "'not a state'"},
        {"another level's",
         "X'" +
             QByteArray::fromStdString(
                 CDrillStateCodec::Encode(CDrillScheduler(CDrillScheduler::ItemsForLevel(2), 1)))
                 .toHex() +
             "'"},
    };
    for (const SCase& c : cases) {
        // With no WHERE clause this overwrites every kept state, the level-0 one kept above
        // included.
        ASSERT_TRUE(ExecOn(m_b.Path(), {"UPDATE drill_states SET state = " + c.state})) << c.name;
        const auto loaded = Load(0);
        ASSERT_TRUE(loaded && loaded->read) << c.name;
        EXPECT_FALSE(loaded->resumed) << c.name;
        // Each unusable state must give the same result as learning every answer from the start.
        ExpectSame(Whole(0), loaded->schedule, c.name);
    }
}

TEST_F(DrillLoaderTest, GoingOnFromASchedulePicksUpTheAnswersAfterIt) {
    Answer(100);
    const auto first = Load(1);
    ASSERT_TRUE(first && first->read);
    Answer(30);
    // The base carries the earlier schedule and its last attempt id, so the loader goes on from it
    // rather than from a kept state.
    const auto next = Load(1, CDrillLoader::SBase{first->schedule, first->lastAttempt});
    ASSERT_TRUE(next && next->read);
    EXPECT_TRUE(next->resumed);
    ExpectSame(Whole(1), next->schedule, "gone on");
}

TEST_F(DrillLoaderTest, AnUnreadableRecordLeavesTheScheduleAsItStarted) {
    const QTemporaryDir dir;
    const QString path = dir.filePath("newer.sqlite");
    // Marked with the application id but of user_version 99.
    ASSERT_TRUE(ExecOn(path, {"CREATE TABLE later(x)", "PRAGMA user_version = 99",
                              "PRAGMA application_id = 1215133295"}));
    std::optional<CDrillLoader::SLoaded> loaded;
    CDrillLoader loader([&](CDrillLoader::SLoaded l) { loaded.emplace(std::move(l)); });
    loader.Load(0, path, kSeed, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, 60000));
    EXPECT_FALSE(loaded->read);
    EXPECT_TRUE(loaded->problem.contains("newer version")) << loaded->problem.toStdString();
    // A record that cannot be read still yields a schedule: the fresh one for the level and seed.
    ExpectSame(CDrillScheduler(CDrillScheduler::ItemsForLevel(0), kSeed), loaded->schedule,
               "unread");
}

TEST_F(DrillLoaderTest, LoadsArriveOnceEachInTheOrderAsked) {
    Answer(50);
    std::vector<int> arrived;
    {
        // Four loads asked in the order 3, 0, 2, 1 must each arrive once, in that order, before
        // the loader leaves its scope.
        CDrillLoader loader([&](CDrillLoader::SLoaded l) { arrived.push_back(l.level); });
        for (int level : {3, 0, 2, 1})
            loader.Load(level, m_b.Path(), kSeed, level >= 2 ? 2 : 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 4; }, 60000));
    }
    EXPECT_EQ(arrived, (std::vector<int>{3, 0, 2, 1}));

    // A loader gone before its loads were handed over calls nothing afterwards (and does not
    // wait for the loads asked).
    bool called = false;
    {
        CDrillLoader loader([&](CDrillLoader::SLoaded) { called = true; });
        // Twenty loads are asked and the loader is destroyed at once.
        for (int i = 0; i < 20; ++i)
            loader.Load(3, m_b.Path(), kSeed, 2);
    }
    // Anything already posted back is delivered here, so a handoff after the loader was gone would
    // set called.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(called);
}

} // namespace
