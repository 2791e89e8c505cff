// A quiz that never ends, for the test that kills it: opens the record named on the command
// line, then asks and answers questions as fast as it can, printing "attempt N" after each
// answer is recorded, so the test knows what the record must hold when it kills the process.
// With "held" after the seed, an older record's upgrade is held for ever: every answer is
// then one kept in memory (and beside the record) while the file is brought up to date.
#include "record/LearningRecord.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RECORD SEED [held]\n", argv[0]);
        return 2;
    }
    std::srand(static_cast<unsigned>(std::atoi(argv[2])));
    record::CLearningRecord record;
    if (argc > 3 && std::strcmp(argv[3], "held") == 0) {
        record.SetUpgradeInBackground(true);
        record.SetUpgradeHold([] { std::promise<void>().get_future().wait(); });
    }
    // Each run's quiz starts at a moment of its own, as a learner's quizzes do.
    const std::int64_t now = 1'800'000'000'000 + std::atoi(argv[2]) * 1000LL;
    if (!record.Open(QString::fromLocal8Bit(argv[1]), now)) {
        std::printf("failed %s\n", qPrintable(record.Problem()));
        return 1;
    }
    // Offsets of half cents: their sums are exact, so the summaries equal a recount.
    const auto cents = [] { return (std::rand() % 161 - 80) * 0.5; };
    if (!record.AddSaCheck({now - 10000, 0, 48 + std::rand() % 12, cents(), 4.5, cents(), 5000})) {
        std::printf("failed %s\n", qPrintable(record.Problem()));
        return 1;
    }
    const auto quiz = record.BeginQuiz({now, 0, 2, 1, 0, "Out", 1000000});
    int score = 0;
    for (int number = 1, attempts = 0; quiz; ++number) {
        record::Notes asked;
        for (int i = 0, n = 1 + std::rand() % 3; i < n; ++i)
            asked.push_back(48 + std::rand() % 24);
        const auto question = record.AddQuestion(*quiz, number, asked);
        for (int attempt = 1; question && attempt <= 1 + std::rand() % 3; ++attempt) {
            record::Notes answer = asked;
            answer.back() += std::rand() % 2;
            const bool right = answer == asked;
            score += right ? 1 : 0;
            record::SAttempt row{*question, attempt, now + number, asked, answer,
                                 right,     0,       attempt - 1,  1.5};
            for (std::size_t i = 0; attempt == 1 && i < answer.size(); ++i)
                row.sung.push_back({asked[i], 261.63, cents(), 300 + std::rand() % 500});
            if (!record.AddAttempt(*quiz, row, {QString("Score: %1").arg(score), score, 1, 1})) {
                std::printf("failed %s\n", qPrintable(record.Problem()));
                return 1;
            }
            std::printf("attempt %d\n", ++attempts);
            std::fflush(stdout);
        }
    }
    return 1;
}
