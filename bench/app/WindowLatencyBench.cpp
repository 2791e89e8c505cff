// How long a note takes from the learner to the MIDI output through the whole window: from a
// computer-keyboard press on the piano, and from a message arriving on the MIDI input thread,
// to the note-on recorded by the output device. Measured with the quiz idle and with a quiz
// waiting for an answer (every note then also becomes the answer). Reports the median and
// the 99th percentile over many notes.
#include "app/HarmovoDlg.h"
#include "midi/LoopbackMIDI.h"
#include "midi/MIDISystem.h"
#include "midi/ScopedMIDISystem.h"
#include "piano/MIDIKeyboard.h"
#include "quiz/SessionState.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNotes = 400;

class CBench {
public:
    CBench() {
        m_system = midi::CLoopbackMIDI::CreateSystem({"Out"}, {"In"}, m_loopback);
        m_installed = std::make_unique<midi::CScopedMIDISystem>(*m_system);
        m_store = std::make_unique<QSettings>(m_dir.filePath("bench.conf"), QSettings::IniFormat);
        SHarmovoDlgOptions options;
        options.startTickTimer = false;
        options.playerTiming =
            CQuestionPlayer::STiming{std::chrono::milliseconds(5), std::chrono::milliseconds(5),
                                     std::chrono::milliseconds(5)};
        m_window = std::make_unique<CHarmovoDlg>(*m_store, options);
        m_window->Initialize();
    }

    // Starts a quiz and brings it to the point where it waits for an answer.
    void AskQuestion() {
        m_window->findChild<QAction*>("actionStart")->trigger();
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (m_window->Session().State() != SessionState::AwaitingAnswer &&
               Clock::now() < deadline) {
            QCoreApplication::processEvents();
            if (!m_window->Session().IsPaused())
                m_window->Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The time from a Z key press on the piano to its note-on at the output.
    Clock::duration KeyPress() {
        m_loopback->ClearSent();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, "z");
        const auto start = Clock::now();
        QApplication::sendEvent(&m_window->Piano(), &press);
        const auto latency = m_loopback->Sent().front().time - start;
        QApplication::sendEvent(&m_window->Piano(), &release);
        m_window->Piano().FinishPendingReleases(); // else the next press would be a repeat
        return latency;
    }

    // The time from a note-on handed to the input by another thread, while the GUI thread
    // waits in its event loop, to the echoed note-on at the output.
    Clock::duration MidiInput() {
        m_loopback->ClearSent();
        Clock::time_point start;
        std::thread input([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            start = Clock::now();
            m_loopback->Inject(0, {0x90, 60, 100});
        });
        while (m_loopback->Sent().empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        input.join();
        const auto latency = m_loopback->Sent().front().time - start;
        m_loopback->Inject(0, {0x80, 60, 0});
        while (m_loopback->Sent().size() < 2)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return latency;
    }

private:
    QTemporaryDir m_dir;
    midi::CLoopbackMIDI* m_loopback = nullptr;
    std::unique_ptr<midi::CMIDISystem> m_system;
    std::unique_ptr<midi::CScopedMIDISystem> m_installed;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<CHarmovoDlg> m_window;
};

void Report(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

template <Clock::duration (CBench::*Measure)()> void BM_Latency(benchmark::State& state) {
    const bool quizRunning = state.range(0) != 0;
    for (auto _ : state) {
        CBench bench;
        if (quizRunning)
            bench.AskQuestion();
        std::vector<double> micros;
        for (int i = 0; i < kNotes; ++i)
            micros.push_back(std::chrono::duration<double, std::micro>((bench.*Measure)()).count());
        Report(state, micros);
        state.SetIterationTime(micros[micros.size() / 2] / 1e6);
    }
}

} // namespace

BENCHMARK(BM_Latency<&CBench::KeyPress>)
    ->Name("KeyPressToNoteOn")
    ->ArgName("quiz")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Latency<&CBench::MidiInput>)
    ->Name("MidiInputToNoteOn")
    ->ArgName("quiz")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
