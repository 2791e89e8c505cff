// The cost of one short-message send through the output device: into the loopback, and
// into the built-in synthesizer (offline, no audio driver).
#include "midi/BuiltInSynthDriver.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDIOutDevice.h"
#include "midi/MIDISystem.h"
#include "midi/ShortMsg.h"
#include "midi/SynthEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_SendLoopback(benchmark::State& state) {
    midi::CLoopbackMIDI* loopback = nullptr;
    const auto system = midi::CLoopbackMIDI::CreateSystem({"Out"}, {}, loopback);
    midi::CMIDIOutDevice output(*system);
    output.Open(0);
    std::size_t n = 0;
    for (auto _ : state) {
        midi::CShortMsg(0x90, 60, 127).SendTo(output);
        if (++n % 65536 == 0) {
            state.PauseTiming();
            loopback->ClearSent();
            state.ResumeTiming();
        }
    }
}

void BM_SendBuiltInSynth(benchmark::State& state) {
    const char* soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(soundFont)) {
        state.SkipWithError("TimGM6mb.sf2 is not installed");
        return;
    }
    midi::CBuiltInSynthDriver::SOptions options;
    options.soundFont = soundFont;
    options.audio = false;
    options.loadInBackground = false;
    auto driver = std::make_unique<midi::CBuiltInSynthDriver>(options);
    midi::CBuiltInSynthDriver* synth = driver.get();
    std::vector<std::unique_ptr<midi::IMIDIDriver>> drivers;
    drivers.push_back(std::move(driver));
    midi::CMIDISystem system(std::move(drivers));
    midi::CMIDIOutDevice output(system);
    output.Open(0);
    auto engine = synth->OpenedEngine();
    std::vector<float> left(64), right(64);
    std::uint8_t note = 48;
    for (auto _ : state) {
        // A note on and its note off, then one audio block as the driver would pull it.
        midi::CShortMsg(0x90, note, 127).SendTo(output);
        midi::CShortMsg(0x80, note, 0).SendTo(output);
        state.PauseTiming();
        engine->Render(left.data(), right.data(), 64);
        note = std::uint8_t(48 + (note - 47) % 24);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(2 * state.iterations()); // messages
}

} // namespace

BENCHMARK(BM_SendLoopback);
BENCHMARK(BM_SendBuiltInSynth);
BENCHMARK_MAIN();
