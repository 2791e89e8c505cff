// How long the learning record takes to write an answer (and a question) on a record that
// already holds 100,000 answers: the window writes on the GUI thread, so a write must stay
// well inside a tick. Reports the median and the 99th percentile over many writes, and the
// time the record takes to open at start-up.
#include "record/LearningRecord.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kExisting = 100'000;
constexpr int kMeasured = 3'000;
constexpr std::int64_t kStart = 1'800'000'000'000;

struct SQuizWriter {
    record::CLearningRecord& record;
    std::int64_t quiz = 0;
    int number = 0;

    // One question and its answers (1 to 3 of them), as a learner gives them.
    template <class Timed> void Question(Timed&& timed) {
        if (number % 36 == 0) {
            quiz = *record.BeginQuiz(
                {kStart + number * 10'000LL, 3600, number % 4, 1, 0, "Built-in Synthesizer", 36});
        }
        ++number;
        const record::Notes asked{48 + std::rand() % 24};
        const auto question = timed([&] { return record.AddQuestion(quiz, number % 36, asked); });
        for (int attempt = 1; attempt <= 1 + std::rand() % 3; ++attempt) {
            const record::Notes answer{asked[0] + std::rand() % 2};
            record::SAttempt row{*question, attempt,     kStart + number * 10'000LL,
                                 asked,     answer,      answer == asked,
                                 0,         attempt - 1, 2.0};
            // A quarter of the answers sung, their notes and summaries in the same transaction.
            if (std::rand() % 4 == 0)
                row.sung = {{asked[0], 440.0, double(std::rand() % 81 - 40), 450}};
            timed([&] {
                return record.AddAttempt(quiz, row, {"Score: 1/36", 1, 0.9, 0.8}) ? 1 : 0;
            });
        }
    }
};

void BM_WriteOnALargeRecord(benchmark::State& state) {
    for (auto _ : state) {
        const QTemporaryDir dir;
        record::CLearningRecord record;
        if (!record.Open(dir.filePath("learning-record.sqlite"), kStart)) {
            state.SkipWithError(record.Problem().toStdString().c_str());
            return;
        }
        std::srand(1);
        SQuizWriter writer{record};
        const auto untimed = [](auto&& write) { return write(); };
        while (writer.number < kExisting / 2) // two answers a question on average
            writer.Question(untimed);

        // Opening is part of the program's start-up.
        record.Close();
        const auto opening = Clock::now();
        record.Open(dir.filePath("learning-record.sqlite"), kStart);
        state.counters["open_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - opening).count();

        std::vector<double> micros;
        const auto timed = [&](auto&& write) {
            const auto start = Clock::now();
            auto result = write();
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            return result;
        };
        while (micros.size() < kMeasured)
            writer.Question(timed);
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
        state.SetIterationTime(micros[micros.size() / 2] / 1e6);
    }
}

} // namespace

BENCHMARK(BM_WriteOnALargeRecord)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
