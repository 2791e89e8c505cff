// How late each note on of the question player lands against its schedule of whole periods
// (placed by the least late note). With absolute deadlines lateness does not add up: the
// last note of a long list is no later than a typical one. One run at the real 250 ms period; one
// long run at a 20 ms period, whose wake-ups err the same way, for a stable 99th percentile in a
// few seconds. Each also with the drone plucking on the same output: at its own one-second
// period, and (20 ms only) at 7 ms, so that nearly every note of the question meets a pluck.
// Measured when the drone came (idle 2-core machine, 3 interleaved runs, p99 of 1000 notes at
// 20 ms): off 0.61/0.74/1.04 ms, drone 0.43/0.78/1.34 ms, drone at 7 ms 0.16/0.79/1.54 ms; at
// 250 ms (the worst of 40 notes, 5 runs) median 0.39 ms off, 0.36 ms with the drone. Under
// other developers' builds every case reached 2-10 ms alike: the machine's noise, not the drone.
#include "midi/LoopbackMIDI.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDISystem.h"
#include "quiz/Drone.h"
#include "quiz/PlaybackLink.h"
#include "quiz/QuestionPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace std::chrono_literals;

namespace {

void OnsetError(benchmark::State& state, std::chrono::milliseconds period, int notes,
                std::optional<std::chrono::milliseconds> dronePeriod = std::nullopt) {
    midi::CLoopbackMIDI* loopback = nullptr;
    const auto system = midi::CLoopbackMIDI::CreateSystem({"Out"}, {}, loopback);
    midi::CMIDIOutDevice output(*system);
    output.Open(0);

    CPlaybackLink link;
    CQuestionPlayer player(link, output);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    player.SetPlayedNotifier([&](std::uint64_t) {
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    CQuestionPlayer::STiming timing;
    timing.longListPeriod = period;
    player.SetTiming(timing);
    player.Start();
    std::optional<CDrone> drone;
    if (dronePeriod) {
        drone.emplace(output, *dronePeriod);
        drone->Start(2);
    }

    std::vector<double> errors; // lateness in microseconds
    double drift = 0;           // lateness of the last note
    for (auto _ : state) {
        loopback->ClearSent();
        done = false;
        std::vector<std::uint8_t> list;
        for (int i = 0; i < notes; ++i)
            list.push_back(std::uint8_t(48 + i % 24));
        link.RequestPlay(list);
        std::unique_lock lock(mutex);
        ended.wait(lock, [&] { return done; });
        std::vector<std::chrono::steady_clock::time_point> onsets;
        for (const auto& sent : loopback->Sent())
            if ((sent.packed & 0xFF) == 0x90) // the player's channel, not the drone's
                onsets.push_back(sent.time);
        // A deadline is never met early, so the least late note shows the schedule.
        auto base = onsets[0];
        for (std::size_t k = 0; k < onsets.size(); ++k)
            base = std::min(base, onsets[k] - long(k) * period);
        for (std::size_t k = 0; k < onsets.size(); ++k) {
            const auto scheduled = base + long(k) * period;
            errors.push_back(
                std::chrono::duration<double, std::micro>(onsets[k] - scheduled).count());
        }
        drift = errors.back();
    }
    if (drone) {
        drone->Stop();
        std::size_t plucks = 0;
        for (const auto& sent : loopback->Sent())
            plucks += (sent.packed & 0xFF) == (0x90 | CDrone::kChannel) ? 1 : 0;
        state.counters["drone_plucks"] = double(plucks);
    }
    std::vector<double> magnitudes = errors;
    std::sort(magnitudes.begin(), magnitudes.end());
    state.counters["notes"] = double(magnitudes.size());
    state.counters["median_us"] = magnitudes[magnitudes.size() / 2];
    state.counters["p99_us"] =
        magnitudes[std::min(magnitudes.size() - 1, magnitudes.size() * 99 / 100)];
    state.counters["max_us"] = magnitudes.back();
    state.counters["last_note_late_us"] = drift;
}

void BM_QuestionPlayerOnset_250ms(benchmark::State& state) {
    OnsetError(state, 250ms, 40);
}
void BM_QuestionPlayerOnset_20ms(benchmark::State& state) {
    OnsetError(state, 20ms, 1000);
}
void BM_QuestionPlayerOnset_250ms_Drone(benchmark::State& state) {
    OnsetError(state, 250ms, 40, CDrone::kPeriod);
}
void BM_QuestionPlayerOnset_20ms_Drone(benchmark::State& state) {
    OnsetError(state, 20ms, 1000, CDrone::kPeriod);
}
void BM_QuestionPlayerOnset_20ms_Drone7ms(benchmark::State& state) {
    OnsetError(state, 20ms, 1000, 7ms);
}

} // namespace

BENCHMARK(BM_QuestionPlayerOnset_250ms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_QuestionPlayerOnset_20ms)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_QuestionPlayerOnset_250ms_Drone)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_QuestionPlayerOnset_20ms_Drone)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_QuestionPlayerOnset_20ms_Drone7ms)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
