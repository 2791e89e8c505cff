// What an answer costs the thread that gives it, now that the record is written on a writer
// thread of its own, and what the writer's commit of it takes, on records of 100,000 and
// 1,000,000 answers (made once and cached, each run writing on a copy). Prints p50 / p99 /
// max of each beside its target: the giving thread's cost well inside a 16 ms frame, the
// commit under 1 ms at p99. Usage: harmovo_bench_record_writer [ANSWERS...]
#include "record/RecordWriter.h"
#include "support/SampleStats.h"
#include "support/YearsRecord.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMeasured = 3'000;
constexpr std::int64_t kStart = bench::kYearsEnd + 86'400'000;

double Micros(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void Print(const char* what, const std::vector<double>& micros, const char* target) {
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    bench::CSampleStats stats;
    for (double value : sorted)
        stats.Add(value);
    std::printf("  %-34s p50 %8.1f us  p99 %8.1f us  max %9.1f us   target: %s\n", what,
                stats.Median(), stats.Percentile(99), sorted.back(), target);
}

bool Measure(int answers) {
    QString error;
    const bench::SYearsRecord years = bench::YearsRecord(answers, &error);
    if (years.path.isEmpty()) {
        std::printf("%d answers: no record (%s)\n", answers, qPrintable(error));
        return false;
    }
    const QTemporaryDir dir;
    const QString path = bench::CopyOf(years.path, dir.path());
    record::CRecordWriter writer;
    std::mutex lock; // the timing comes on the writer's thread
    std::vector<double> commits;
    writer.SetAnswerTiming([&](std::chrono::nanoseconds took) {
        const std::lock_guard guard(lock);
        commits.push_back(Micros(took));
    });
    const auto opening = Clock::now();
    if (!writer.Open(path, kStart)) {
        std::printf("%d answers: %s\n", answers, qPrintable(writer.Problem()));
        return false;
    }
    const double openMs = Micros(Clock::now() - opening) / 1000;

    std::srand(1);
    std::vector<double> gives; // the giving thread: a question and its answers handed over
    std::optional<std::int64_t> quiz;
    for (int number = 0; static_cast<int>(gives.size()) < kMeasured; ++number) {
        const auto start = Clock::now();
        if (number % 36 == 0)
            quiz = writer.BeginQuiz(
                {kStart + number * 10'000LL, 3600, number % 4, 1, 0, "Built-in Synthesizer", 36});
        const record::Notes asked{48 + std::rand() % 24};
        const auto question = writer.AddQuestion(*quiz, number % 36 + 1, asked);
        gives.push_back(Micros(Clock::now() - start));
        for (int attempt = 1; attempt <= 1 + std::rand() % 3; ++attempt) {
            const record::Notes answer{asked[0] + std::rand() % 2};
            const record::SAttempt row{*question, attempt,     kStart + number * 10'000LL,
                                       asked,     answer,      answer == asked,
                                       0,         attempt - 1, 2.0};
            const auto given = Clock::now();
            writer.AddAttempt(*quiz, row, {"Score: 1/36", 1, 0.9, 0.8});
            gives.push_back(Micros(Clock::now() - given));
        }
        // A learner answers every few seconds; the writer is never behind by more than this.
        if (number % 8 == 7)
            writer.Flush();
    }
    const auto draining = Clock::now();
    writer.Close();
    const double closeMs = Micros(Clock::now() - draining) / 1000;
    std::printf("%d answers (record %s): opened in %.1f ms, closed in %.1f ms\n", answers,
                years.madeNow ? "made now" : "cached", openMs, closeMs);
    Print("giving thread, per call", gives, "max < 16000 us (a frame)");
    const std::lock_guard guard(lock);
    Print("writer's commit, per answer", commits, "p99 < 1000 us");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {100'000, 1'000'000};
    bool ok = true;
    for (int answers : sizes)
        ok = Measure(answers) && ok;
    return ok ? 0 : 1;
}
