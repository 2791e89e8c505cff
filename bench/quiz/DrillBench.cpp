// Does the drill teach faster than the fixed questionnaire? 200 simulated learners (seeds 1 to
// 200), each weak on 3 notes of the middle octave drawn from its seed (right 30% of the time,
// the others 90%; 80% of the wrong answers go to the notes a semitone away; slower answers for
// less sure notes), learning a fixed step of 0.05 from the feedback of each wrong answer. Each
// learner goes once through level 0's questionnaire (a new shuffle each time it runs out) and
// once through the drill of level 0's items, answering every question once.
//   fixed_q, drill_q:   median questions until every note is answered right at least 90% of the
//                       time (the learner's true probability), capped at 5000
//   ratio:              drill_q / fixed_q (the drill's target is at most 0.5)
//   fixed_weak100, drill_weak100: mean true accuracy on the weak notes after 100 questions
//   drill_known_share:  the share of the drill's questions (until mastered) that went to the
//                       notes the learner already knew: the drill still revisits them
// Measured with the schedule as it is: fixed 513.5, drill 227, ratio 0.44; weak notes after
// 100 questions 0.54 fixed, 0.68 drill. The target holds for this learner only: before practice
// ahead rested each weak item for 3 questions, 5 weak notes gave a ratio of 0.66, a step of 0.1
// gave 0.53 (and 1 weak note 0.28).
// The learner's parameters are chosen before the schedule is tuned and stay as they are.
// A second benchmark times one answer and one Next on the largest item set (level 3's pairs),
// since the window asks for them on the GUI thread.
// The third starts the drill in the window on records of years (100,000 and 1,000,000
// answers, generated once into /tmp): the time from Test | Drill Weak Notes to the drill's
// first question (target 100 ms), the longest the GUI thread was kept from its events
// meanwhile (target 16 ms), and the memory it grew by (peak resident, target 10 MB). The first
// drill on a record learns from its whole history; the drill of the next run (the window
// closed and opened again) starts from what the first one kept.
// Measured on a shared 2-core machine (load 6-7): resumed, 6.4 ms to the first question at
// 1,000,000 answers (level 0; 11.6 ms at level 3), the GUI thread blocked 3.6 ms at most, no
// memory grown; 9.7 ms at 100,000. Learning the whole history again (the first drill on a
// record that kept no state) runs on the worker: 4.0 s at 1,000,000 answers, 0.5 s at 100,000.
// Before the state was kept, the GUI thread replayed every answer at every first drill of a
// run: 2.7 s and 39 MB at 1,000,000 answers, 0.35 s at 100,000.
#include "app/HarmovoDlg.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDISystem.h"
#include "midi/ScopedMIDISystem.h"
#include "quiz/DrillScheduler.h"
#include "quiz/QuestionGenerator.h"
#include "quiz/Shuffle.h"
#include "quiz/SimulatedLearner.h"
#include "support/EventTimingApplication.h"
#include "support/YearsRecord.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLearners = 200;
constexpr int kWeakNotes = 3;
constexpr double kStep = 0.05;
constexpr int kCap = 5000;
constexpr int kEarly = 100;
constexpr double kMastered = 0.9 - 1e-9; // steps of 0.05 add up with rounding

struct SOutcome {
    int questions = kCap; // until every note was mastered
    double weakAfterEarly = 0.0;
    double knownShare = 0.0; // of the questions until mastered, those on notes not weak
};

std::vector<quiz::Note> MiddleOctave() {
    std::vector<quiz::Note> notes;
    for (int note = 60; note <= 71; ++note)
        notes.push_back(static_cast<quiz::Note>(note));
    return notes;
}

std::vector<quiz::Note> WeakNotes(std::uint32_t seed) {
    std::vector<quiz::Note> notes = MiddleOctave();
    CRandomSource random(seed * 7919u + 17u);
    quiz::Shuffle(notes, random);
    notes.resize(kWeakNotes);
    return notes;
}

// One question source: the next note to ask, and what it hears of the answer.
struct SQuiz {
    std::function<quiz::Note()> next;
    std::function<void(quiz::Note asked, quiz::Note answered, double seconds)> answered;
};

SOutcome Teach(std::uint32_t seed, SQuiz quiz) {
    const std::vector<quiz::Note> weak = WeakNotes(seed);
    quiz::CSimulatedLearner learner(MiddleOctave(), weak, kStep, seed);
    const auto mastered = [&] {
        return std::all_of(learner.Notes().begin(), learner.Notes().end(),
                           [&](quiz::Note n) { return learner.Accuracy(n) >= kMastered; });
    };
    SOutcome outcome;
    bool done = false;
    int onKnown = 0;
    for (int question = 1; question <= std::max(kCap, kEarly); ++question) {
        const quiz::Note asked = quiz.next();
        if (!done && std::find(weak.begin(), weak.end(), asked) == weak.end())
            ++onKnown;
        const double seconds = learner.AnswerSeconds(asked);
        const quiz::Note answer = learner.Answer(asked);
        quiz.answered(asked, answer, seconds);
        learner.Learn(asked, answer);
        if (question == kEarly) {
            double sum = 0.0;
            for (quiz::Note note : weak)
                sum += learner.Accuracy(note);
            outcome.weakAfterEarly = sum / static_cast<double>(weak.size());
        }
        if (!done && mastered()) {
            outcome.questions = question;
            done = true;
            outcome.knownShare = onKnown / static_cast<double>(question);
        }
        if (done && question >= kEarly)
            break;
    }
    return outcome;
}

SOutcome TeachFixed(std::uint32_t seed) {
    CRandomSource random(seed);
    CQuestionGenerator generator(random);
    std::vector<quiz::Question> questions;
    std::size_t next = 0;
    return Teach(seed, {[&] {
                            if (next == questions.size()) {
                                questions = generator.Build(0);
                                next = 0;
                            }
                            return questions[next++].front();
                        },
                        [](quiz::Note, quiz::Note, double) {}});
}

SOutcome TeachDrill(std::uint32_t seed) {
    quiz::CDrillScheduler drill(quiz::CDrillScheduler::ItemsForLevel(0), seed);
    return Teach(seed, {[&] { return drill.Next().front(); },
                        [&](quiz::Note asked, quiz::Note answered, double seconds) {
                            drill.Record({{asked}, {answered}, asked == answered, true, seconds});
                        }});
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

void BM_QuestionsUntilMastered(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> fixedQ, drillQ, fixedWeak, drillWeak, drillKnown;
        for (std::uint32_t seed = 1; seed <= kLearners; ++seed) {
            const SOutcome fixed = TeachFixed(seed);
            const SOutcome drill = TeachDrill(seed);
            fixedQ.push_back(fixed.questions);
            drillQ.push_back(drill.questions);
            fixedWeak.push_back(fixed.weakAfterEarly);
            drillWeak.push_back(drill.weakAfterEarly);
            drillKnown.push_back(drill.knownShare);
        }
        const auto capped = [](const std::vector<double>& q) {
            return static_cast<double>(std::count(q.begin(), q.end(), double{kCap}));
        };
        state.counters["fixed_q"] = Median(fixedQ);
        state.counters["drill_q"] = Median(drillQ);
        state.counters["ratio"] = Median(drillQ) / Median(fixedQ);
        state.counters["fixed_weak100"] = Mean(fixedWeak);
        state.counters["drill_weak100"] = Mean(drillWeak);
        state.counters["drill_known_share"] = Mean(drillKnown);
        state.counters["fixed_capped"] = capped(fixedQ);
        state.counters["drill_capped"] = capped(drillQ);
    }
}

void BM_AnswerAndNextOnWholePianoPairs(benchmark::State& state) {
    const std::vector<quiz::DrillItem> items = quiz::CDrillScheduler::ItemsForLevel(3);
    quiz::CDrillScheduler drill(items, 1);
    CRandomSource random(2);
    quiz::DrillItem item = drill.Next();
    for (auto _ : state) {
        const bool right = random.Next() % 4 != 0;
        const quiz::DrillItem played = right ? item : items[random.Next() % items.size()];
        drill.Record({item, played, right, true, 2.0});
        item = drill.Next();
        benchmark::DoNotOptimize(item);
    }
    state.counters["items"] = static_cast<double>(items.size());
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// kB of a line of /proc/self/status.
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    return 0;
}

struct SStart {
    double firstQuestionMs = 0;
    double longestBlockMs = 0;
    double growthMb = 0;
    double stopMs = 0; // the drill stopped: what it learnt is kept
};

// One run of the program on the record: the window opened, the drill started, its first
// question chosen, the drill stopped and the window closed.
SStart StartTheDrill(const QString& path, int level) {
    QTemporaryDir dir;
    midi::CLoopbackMIDI* loopback = nullptr;
    const auto system = midi::CLoopbackMIDI::CreateSystem({"Out"}, {"In"}, loopback);
    const midi::CScopedMIDISystem installed(*system);
    QSettings store(dir.filePath("bench.conf"), QSettings::IniFormat);
    store.setValue("LastSettings/QALevel", level);
    SHarmovoDlgOptions options;
    options.startTickTimer = false;
    options.recordPath = path;
    options.drillSeed = 1;
    auto window = std::make_unique<CHarmovoDlg>(store, options);
    window->Initialize();
    window->show();
    QCoreApplication::processEvents();

    auto* app = static_cast<bench::CEventTimingApplication*>(QCoreApplication::instance());
    // The peak from here on.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = StatusKb("VmRSS");
    app->ResetLongest();
    const auto start = Clock::now();
    window->findChild<QAction*>("actionDrill")->trigger();
    Clock::duration longest = Clock::now() - start;
    CQASession& session = window->Session();
    const auto deadline = start + std::chrono::seconds(120);
    while (session.Questions().empty() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (session.State() != SessionState::Idle) { // started: the tick chooses the first question
            const auto tick = Clock::now();
            window->Tick();
            longest = std::max(longest, Clock::now() - tick);
        }
    }
    SStart result;
    result.firstQuestionMs = Ms(Clock::now() - start);
    result.longestBlockMs = std::max(Ms(longest), app->LongestMs());
    result.growthMb = double(StatusKb("VmHWM") - rssBefore) / 1024.0;
    if (session.Questions().empty())
        result.firstQuestionMs = -1;
    const auto stop = Clock::now();
    window->findChild<QAction*>("actionStop")->trigger();
    result.stopMs = Ms(Clock::now() - stop);
    window->close();
    window.reset();
    return result;
}

// Args: the record's answers, the drill's level (0: 12 notes, 3: 1,404 pairs of notes).
void BM_DrillStartOnYearsOfAnswers(benchmark::State& state) {
    QString error;
    const QString record = bench::YearsRecord(int(state.range(0)), &error).path;
    if (record.isEmpty()) {
        state.SkipWithError(qPrintable("the record could not be made: " + error));
        return;
    }
    const int level = int(state.range(1));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = bench::CopyOf(record, dir.path());
        const SStart first = StartTheDrill(path, level);
        const SStart next = StartTheDrill(path, level);
        state.counters["first_ms"] = first.firstQuestionMs;
        state.counters["first_block_ms"] = first.longestBlockMs;
        state.counters["first_growth_MB"] = first.growthMb;
        state.counters["next_ms"] = next.firstQuestionMs;
        state.counters["next_block_ms"] = next.longestBlockMs;
        state.counters["next_growth_MB"] = next.growthMb;
        state.counters["stop_ms"] = next.stopMs;
        state.SetIterationTime(next.firstQuestionMs / 1000.0);
    }
}

} // namespace

BENCHMARK(BM_DrillStartOnYearsOfAnswers)
    ->ArgNames({"answers", "level"})
    ->Args({100'000, 0})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionsUntilMastered)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnswerAndNextOnWholePianoPairs)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::CEventTimingApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
