// The Statistics window's reads on a worker thread: results come back on the thread that
// asked, only the newest request's; a worker destroyed while it reads neither crashes, hangs
// nor delivers afterwards.
#include "record/StatisticsWorker.h"
#include "tests/support/RecordBuilder.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace testsupport;
using record::CStatisticsWorker;
using record::SStatisticsRequest;
using record::SStatisticsResult;

namespace {

// A fixed instant rather than the clock: every quiz and answer below is placed relative to it, and
// each request passes it as filter.now, so each run reads against the same moment.
const std::int64_t kNow = UtcMs(2024, 3, 20, 12);

// Two quizzes: level 0 asks 60 (answered as 62), level 1 asks 64 twice (right).
class StatisticsWorkerTest : public ::testing::Test {
protected:
    // Both quizzes and all their answers fall before kNow: the first quiz starts an hour before it
    // and the second two hours before, with each answer a minute or two after its quiz starts.
    StatisticsWorkerTest() {
        const auto first = m_record.Quiz({kNow - kHourMs, 0, 1});
        m_record.Ask(first, {60}, {62}, kNow - kHourMs + kMinuteMs);
        const auto second = m_record.Quiz({kNow - 2 * kHourMs, 1, 1});
        m_record.Ask(second, {64}, {64}, kNow - 2 * kHourMs + kMinuteMs);
        m_record.Ask(second, {64}, {64}, kNow - 2 * kHourMs + 2 * kMinuteMs);
    }

    // The note follows the level: 1 gives 64, and 0 or no level gives 60. Every request reads the
    // builder's file and asks for scales.
    SStatisticsRequest Request(std::optional<int> level) {
        SStatisticsRequest request;
        request.path = m_record.Path();
        request.filter.level = level;
        request.filter.now = kNow;
        request.note = level == 1 ? 64 : 60;
        request.scales = true;
        return request;
    }

    // qWaitFor processes events while it waits, so results delivered to this thread arrive during
    // the wait; the check allows up to 30 s for the worker to go idle.
    static void Settle(const CStatisticsWorker& worker) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !worker.IsBusy(); }, 30000));
    }

    CRecordBuilder m_record;
};

TEST_F(StatisticsWorkerTest, ResultsComeBackOnTheAskingThread) {
    std::vector<SStatisticsResult> results;
    QThread* deliveredOn = nullptr;
    CStatisticsWorker worker([&](const SStatisticsResult& result) {
        results.push_back(result);
        deliveredOn = QThread::currentThread();
    });
    // Request returns a serial that the delivered result must carry back; the worker reports busy
    // at once, before anything has been read.
    const auto serial = worker.Request(Request(0));
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_TRUE(results.empty()); // never in the caller's own call
    Settle(worker);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    const SStatisticsResult& r = results.front();
    EXPECT_EQ(r.serial, serial);
    EXPECT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_FALSE(r.empty);
    // Level 0 keeps only the first quiz: one quiz, one figure for note 60, and one confusion where
    // 62 was played instead.
    EXPECT_EQ(r.totals.quizzes, 1);
    ASSERT_EQ(r.figures.size(), 1u);
    EXPECT_EQ(r.figures.front().note, 60);
    ASSERT_EQ(r.confusions.size(), 1u);
    EXPECT_EQ(r.confusions.front().played, 62);
    EXPECT_EQ(r.progress.size(), 1u);
}

// Filters changed quickly, answers recorded one after another: whatever was read meanwhile,
// only the newest request's figures arrive.
TEST_F(StatisticsWorkerTest, ANewerRequestSupersedesTheOlderOnes) {
    std::vector<SStatisticsResult> results;
    CStatisticsWorker worker([&](const SStatisticsResult& result) { results.push_back(result); });
    // Each round queues three requests back to back, and sometimes yields so the worker starts on
    // an older one; only the level-1 request issued last may be answered.
    for (int round = 0; round < 20; ++round) {
        worker.Request(Request(0));
        worker.Request(Request(std::nullopt));
        if (round % 3 == 0)
            QThread::yieldCurrentThread(); // let the worker get under way with one of them
        const auto newest = worker.Request(Request(1));
        Settle(worker);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back().serial, newest);
        // Only the second quiz has level 1, and it asked 64 twice.
        EXPECT_EQ(results.back().totals.quizzes, 1);
        ASSERT_EQ(results.back().figures.size(), 1u);
        EXPECT_EQ(results.back().figures.front().note, 64);
        EXPECT_EQ(results.back().figures.front().asked, 2);
        // Each round delivers its newest result and nothing older.
        for (const SStatisticsResult& r : results)
            EXPECT_EQ(r.request.filter.level, 1) << "round " << round;
        // Cleared so the next round's checks see only that round's deliveries.
        results.clear();
    }
}

TEST_F(StatisticsWorkerTest, AWorkerDestroyedWhileReadingDeliversNothingMore) {
    int delivered = 0;
    for (int round = 0; round < 20; ++round) {
        // A fresh worker each round, with a read started and then cut short at different points
        // depending on whether the thread yielded.
        auto worker = std::make_unique<CStatisticsWorker>(
            [&](const SStatisticsResult&) { ++delivered; });
        worker->Request(Request(0));
        if (round % 2 == 0)
            QThread::yieldCurrentThread();
        worker.reset(); // its thread stops, whatever it was doing
        // Runs any delivery already queued for this thread; if a destroyed worker had posted one,
        // it would be counted here.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(delivered, 0);
}

// A path that does not exist yields a result with no problem text, marked empty, rather than a
// failure.
TEST_F(StatisticsWorkerTest, AMissingOrUnreadableFileIsSaid) {
    std::vector<SStatisticsResult> results;
    CStatisticsWorker worker([&](const SStatisticsResult& result) { results.push_back(result); });
    SStatisticsRequest missing = Request(0);
    missing.path = m_record.Path() + "-not-there";
    worker.Request(missing);
    Settle(worker);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results.front().problem.isEmpty());
    EXPECT_TRUE(results.front().empty);

    // 4096 bytes of 'x' under a .sqlite name: the file exists but cannot be read as a record, so
    // this result must carry a problem text.
    QTemporaryDir dir;
    const QString garbage = dir.filePath("garbage.sqlite");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    SStatisticsRequest damaged = Request(0);
    damaged.path = garbage;
    worker.Request(damaged);
    Settle(worker);
    // The second result comes from the damaged file; the first is still held from the missing-file
    // request.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results.back().problem.startsWith("the file cannot be read"))
        << results.back().problem.toStdString();
}

} // namespace
