// The gate, the detector and the judge on constructed frames at the pitch tracker's likely
// rate (a hop of 256 samples at 44.1 kHz, 172 frames a second): a phrase of held notes,
// glides, vibrato and pauses over the drone (Sa and Pa among the notes sung, the drone 20 dB
// below the voice), 60 seconds of it. Reported per run:
//   cpu_per_audio_second: the fraction of one core it takes (the target for all of listening,
//                         capture and pitch included, is 5 %)
//   notes_sung, verdicts, verdicts_right: a verdict is right when it names the note sung, in
//                         tune
//   median_delay_ms, max_delay_ms: from each stable part's start to its verdict (a glide's
//                         last cents within the steady window count to the stable part, so
//                         the delay may fall below the hold time)
// Measured on a shared 2-core machine (load about 8), RelWithDebInfo: 2.4 to 2.9 ms of CPU for
// the 60 s (under 50 us a second of audio, well under 0.01 % of a core); 45 of 45 verdicts
// right; delay median 128 ms, longest 255 ms (vibrato at 5.5 Hz entered at its worst phase:
// a swing is a note only once it has turned both ways).
#include "singing/JudgeFrames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kHop = 256.0 / 44100.0;

struct SPhrase {
    std::vector<voice::SPitchFrame> frames;
    std::vector<double> stableStarts;
    std::vector<int> notes;
};

SPhrase MakePhrase(double seconds) {
    SPhrase phrase;
    double time = 0.0;
    auto add = [&](double length, auto pitchAt, double levelDb) {
        for (double t = 0.0; t < length; t += kHop) {
            time += kHop;
            const double pitch = pitchAt(t);
            phrase.frames.push_back(
                {time, pitch > 0 ? 440.0 * std::exp2((pitch - 69.0) / 12.0) : 0.0, 0.9, levelDb});
        }
    };
    int step = 0;
    while (time < seconds) {
        const double note = 60.0 + (step * 7) % 12;
        const double previous = 60.0 + ((step + 11) * 7) % 12;
        // The drone alone before each note (it sounds before the learner sings).
        add(
            0.3, [](double) { return 48.0; }, -40.0);
        add(
            0.15, [&](double t) { return previous + (note - previous) * t / 0.15; }, -20.0);
        phrase.stableStarts.push_back(time + kHop);
        phrase.notes.push_back(int(note));
        if (step % 2 == 0)
            add(
                0.6, [&](double) { return note; }, -20.0);
        else
            add(
                0.8,
                [&](double t) {
                    return note + 0.5 * std::sin(2.0 * std::numbers::pi * 5.5 * t + step);
                },
                -20.0);
        add(
            0.2, [](double) { return 0.0; }, -60.0);
        ++step;
    }
    return phrase;
}

void BM_JudgeFrames(benchmark::State& state) {
    const double seconds = 60.0;
    const SPhrase phrase = MakePhrase(seconds);
    singing::SFrameRun run;
    run.droneSa = 0;
    run.question = {60, 67};
    std::vector<singing::STimedVerdict> verdicts;
    for (auto _ : state) {
        verdicts = singing::JudgeFrames(phrase.frames, run);
        benchmark::DoNotOptimize(verdicts.data());
    }
    std::vector<double> delays;
    int right = 0;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        // Each verdict against the note whose stable part began last before its report.
        const auto it = std::upper_bound(phrase.stableStarts.begin(), phrase.stableStarts.end(),
                                         verdicts[i].reported.reportTime);
        if (it == phrase.stableStarts.begin())
            continue;
        const std::size_t sung = std::size_t(std::prev(it) - phrase.stableStarts.begin());
        delays.push_back(verdicts[i].reported.reportTime - phrase.stableStarts[sung]);
        right += verdicts[i].verdict.inTune && verdicts[i].verdict.sungNote == phrase.notes[sung];
    }
    std::sort(delays.begin(), delays.end());
    state.SetItemsProcessed(state.iterations() * std::int64_t(phrase.frames.size()));
    state.counters["audio_seconds"] = seconds;
    state.counters["verdicts"] = double(verdicts.size());
    state.counters["notes_sung"] = double(phrase.stableStarts.size());
    state.counters["verdicts_right"] = double(right);
    if (!delays.empty()) {
        state.counters["median_delay_ms"] = 1000.0 * delays[delays.size() / 2];
        state.counters["max_delay_ms"] = 1000.0 * delays.back();
    }
    // Seconds of CPU per second of audio, from the mean time of one run.
    state.counters["cpu_per_audio_second"] = benchmark::Counter(
        seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JudgeFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
