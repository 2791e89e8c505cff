// How long "MIDI Devices" takes to open when a JACK server offers 16 MIDI inputs and 16 MIDI
// outputs of another client: the dialog made, both lists filled (every name read as the
// dialog reads it, the count asked again before each) and shown. Also the first listing of
// a run, which connects our JACK client.
#include "midi/JackClient.h"
#include "midi/MIDIDevsDlg.h"
#include "midi/MIDISystem.h"
#include "midi/ScopedMIDISystem.h"
#include "support/JackServer.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <jack/jack.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kPortsEachWay = 16;

// Another client with many MIDI ports, as a busy studio setup would have.
class CPortFarm {
public:
    CPortFarm() {
        jack_status_t status{};
        m_client = jack_client_open("bench-ports", JackNoStartServer, &status);
        if (m_client == nullptr)
            return;
        for (int i = 0; i < kPortsEachWay; ++i) {
            jack_port_register(m_client, ("in-" + std::to_string(i)).c_str(),
                               JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
            jack_port_register(m_client, ("out-" + std::to_string(i)).c_str(),
                               JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        }
        jack_activate(m_client);
    }
    ~CPortFarm() {
        if (m_client != nullptr)
            jack_client_close(m_client);
    }
    bool IsReady() const { return m_client != nullptr; }

private:
    jack_client_t* m_client = nullptr;
};

struct SFixture {
    CJackServer server;
    std::unique_ptr<CPortFarm> farm;
    std::unique_ptr<midi::CMIDISystem> system = midi::CMIDISystem::CreateDefault();
    midi::CScopedMIDISystem installed{*system};
};

void OpenDialog(benchmark::State& state) {
    for (auto _ : state) {
        midi::CMIDIDevsDlg dialog;
        dialog.m_OutDeviceId = 5;
        dialog.m_InDeviceId = 3;
        dialog.Populate();
        dialog.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.result());
    }
    midi::CMIDIDevsDlg dialog;
    dialog.Populate();
    state.counters["outputs"] = dialog.findChild<QComboBox*>("outDeviceList")->count();
    state.counters["inputs"] = dialog.findChild<QComboBox*>("inDeviceList")->count();
}
BENCHMARK(OpenDialog)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SFixture fixture;
    if (!fixture.server.IsReady()) {
        std::fprintf(stderr, "no JACK server: %s\n", fixture.server.Error().c_str());
        return 1;
    }
    fixture.farm = std::make_unique<CPortFarm>();
    if (!fixture.farm->IsReady()) {
        std::fprintf(stderr, "the benchmark's own JACK client could not be opened\n");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const auto names = fixture.system->GetOutputNames();
    const auto firstListing = std::chrono::steady_clock::now() - start;
    std::printf("First listing of a run (connects our JACK client): %.1f ms, %zu outputs\n",
                std::chrono::duration<double, std::milli>(firstListing).count(), names.size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
