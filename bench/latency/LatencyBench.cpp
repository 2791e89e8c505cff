// From a MIDI keyboard's note-on to the first sound of the synthesizer, measured from outside
// on a JACK server of our own (dummy backend): Harmovo's built-in synthesizer against bare
// FluidSynth with the same SoundFont, notes to the two interleaved in one run. A note-on leaves
// our MIDI output at frame 0 of a cycle; its latency is the frame of the first recorded sample
// above the threshold minus that frame.
#include "support/BenchJackServer.h"
#include "support/ChildProcess.h"
#include "support/CommandLine.h"
#include "support/HarmovoOptions.h"
#include "support/InterruptGuard.h"
#include "support/JackNoteProbe.h"
#include "support/PrivateHome.h"
#include "support/SampleStats.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kNote = 60;
// Harmovo echoes every note at velocity 127, whatever it receives: both synthesizers are sent
// that, so both sound as loud and the threshold is crossed alike.
constexpr int kVelocity = 127;
constexpr const char* kFluidSynthClient = "harmovo-bench-fluidsynth";

struct STarget {
    std::string label;
    int index = -1;
    CChildProcess process;
    std::string log;
    CSampleStats latency;
    int missed = 0;
};

class CLatencyBench {
public:
    explicit CLatencyBench(const CCommandLine& options)
        : m_options(options), m_home("harmovo-bench-latency"),
          m_jack(options.Int("rate"), options.Int("period"), Log("jackd")),
          m_probe("harmovo-bench", static_cast<float>(options.Number("threshold"))),
          m_timeout(std::chrono::seconds(options.Int("timeout"))) {}

    // Harmovo first, while our MIDI output for it is the only one: its input device 0.
    void StartHarmovo(STarget& target) {
        target.index = m_probe.AddTarget("harmovo");
        target.log = Log("harmovo");
        m_home.WriteHarmovoSettings({{"OutputDevice", "0"},
                                     {"InputDevice", "0"},
                                     {"InputDeviceName", m_probe.KeysPort(target.index)}});
        CChildProcess::Environment environment = m_home.Environment();
        environment.push_back({"QT_QPA_PLATFORM", "offscreen"});
        CChildProcess::SOptions spawn;
        spawn.environment = environment;
        spawn.outputFile = target.log;
        target.process.Start({m_options.Text("harmovo")}, spawn);
        Connect(target, m_options.Text("harmovo-in"), m_options.Text("harmovo-left"),
                m_options.Text("harmovo-right"), kHarmovoPortHint);
    }

    // The fluidsynth program with its JACK audio and MIDI drivers sharing one client, so it
    // takes MIDI events in the same process callback that renders the audio.
    void StartFluidSynth(STarget& target) {
        target.index = m_probe.AddTarget("fluidsynth");
        target.log = Log("fluidsynth");
        const std::string client = kFluidSynthClient;
        CChildProcess::SOptions spawn;
        spawn.outputFile = target.log;
        spawn.holdStdinOpen = true; // its shell reads stdin and ends at its end: we hold it open
        target.process.Start(
            {m_options.Text("fluidsynth"), "-a", "jack", "-m", "jack", "-r", m_options.Text("rate"),
             // The JACK driver renders in JACK's own period; the smallest buffers regardless.
             "-z", "64", "-c", "2", "-o", "audio.jack.id=" + client, "-o", "midi.jack.id=" + client,
             "-o", "audio.jack.autoconnect=0", "-o", "midi.autoconnect=0",
             m_options.Text("soundfont")},
            spawn);
        Connect(target, client + ":midi_00", client + ":left", client + ":right");
    }

    // Plays notes until one sounds (the SoundFont may still be loading), then a few more.
    void WarmUp(STarget& target) {
        const auto deadline = Clock::now() + m_timeout;
        while (!PlayOne(target)) {
            if (Clock::now() > deadline || !target.process.IsRunning())
                throw std::runtime_error(target.label + " made no sound within " +
                                         std::to_string(m_timeout.count()) + " s (" +
                                         target.process.Describe() + "); its output:\n" +
                                         target.process.OutputTail());
        }
        for (int i = 0; i < m_options.Int("warmup"); ++i)
            PlayOne(target);
    }

    void Measure(STarget& target) {
        const std::optional<double> ms = PlayOne(target);
        if (ms)
            target.latency.Add(*ms);
        else
            ++target.missed;
        if (m_options.Int("verbose") != 0)
            std::fprintf(stderr, "  %s: %s\n", target.label.c_str(),
                         ms ? (std::to_string(*ms) + " ms").c_str() : "no sound");
        if (!target.process.IsRunning())
            throw std::runtime_error(target.label + " ended during the measurement (" +
                                     target.process.Describe() + "); its output:\n" +
                                     target.process.OutputTail());
    }

    int Xruns() const { return m_probe.Xruns(); }

private:
    std::string Log(const std::string& name) const {
        return (m_home.Path() / (name + ".log")).string();
    }

    void Connect(STarget& target, const std::string& midiIn, const std::string& left,
                 const std::string& right, const std::string& hint = "") {
        m_probe.WaitForPorts(
            {midiIn, left, right}, target.process.StartedAt() + m_timeout,
            [&] { return target.process.IsRunning(); }, target.label, hint);
        m_probe.Connect(target.index, midiIn, left, right);
    }

    // One note: waits for silence (a ringing tail would answer at once), note-on, note-off
    // after the hold, and the gap to the next note. The latency in ms, or nothing when the
    // note made no sound within the gap.
    std::optional<double> PlayOne(STarget& target) {
        const double rate = m_probe.Rate();
        const auto quiet = static_cast<jack_nframes_t>(rate * m_options.Int("quiet") / 1000);
        const auto silenceDeadline = Clock::now() + 5s;
        while (m_probe.QuietFrames(target.index) < quiet) {
            CInterruptGuard::Check();
            if (Clock::now() > silenceDeadline)
                throw std::runtime_error(target.label + " did not fall silent (threshold " +
                                         m_options.Text("threshold") + ")");
            std::this_thread::sleep_for(5ms);
        }
        const auto start = Clock::now();
        const jack_nframes_t sent = m_probe.NoteOn(target.index, kNote, kVelocity);
        Sleep(start + std::chrono::milliseconds(m_options.Int("hold")));
        m_probe.NoteOff(target.index, kNote);
        Sleep(start + std::chrono::milliseconds(m_options.Int("gap")));
        const std::optional<jack_nframes_t> heard = m_probe.HeardAt(target.index);
        if (!heard)
            return std::nullopt;
        return 1000.0 * static_cast<double>(*heard - sent) / rate;
    }

    static void Sleep(Clock::time_point until) {
        while (Clock::now() < until) {
            CInterruptGuard::Check();
            std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), 20ms));
        }
    }

    const CCommandLine& m_options;
    CPrivateHome m_home;
    CBenchJackServer m_jack;
    CJackNoteProbe m_probe;
    std::chrono::seconds m_timeout;
};

void Report(const CCommandLine& options, const STarget& harmovo, const STarget& fluidsynth,
            int xruns) {
    const double periodMs = 1000.0 * options.Int("period") / options.Int("rate");
    std::printf("MIDI note-on to the synthesizer's first sample above %s (JACK dummy backend, "
                "period %d at %d Hz = %.2f ms), notes interleaved:\n",
                options.Text("threshold").c_str(), options.Int("period"), options.Int("rate"),
                periodMs);
    for (const STarget* target : {&harmovo, &fluidsynth}) {
        std::printf("  %-16s %s   (%zu notes", target->label.c_str(),
                    target->latency.Summary("ms").c_str(), target->latency.Count());
        if (target->missed > 0)
            std::printf(", %d without sound", target->missed);
        std::printf(")\n");
    }
    const double periods = (harmovo.latency.Median() - fluidsynth.latency.Median()) / periodMs;
    std::printf("  difference of the medians: %.2f periods (target: at most 1: %s)\n", periods,
                periods <= 1.0 ? "met" : "not met");
    // Without real-time scheduling a loaded machine makes the server skip clients now and
    // then; a note lost in such a cycle is the machine's doing.
    if (harmovo.missed + fluidsynth.missed > 0)
        std::printf("  (notes without sound: the JACK server reported %d late cycles while the "
                    "notes played)\n",
                    xruns);
}

// Harmovo takes Debian's default General MIDI SoundFont; a comparison is fair only when that
// is the file FluidSynth gets.
void CheckSoundFont(const std::string& soundFont) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path harmovos = fs::canonical("/usr/share/sounds/sf2/default-GM.sf2", error);
    if (!error && harmovos != fs::canonical(soundFont, error))
        std::fprintf(stderr,
                     "note: Harmovo plays %s (default-GM.sf2) but FluidSynth gets %s; "
                     "pass --soundfont=%s for a like-for-like comparison\n",
                     harmovos.c_str(), soundFont.c_str(), harmovos.c_str());
}

} // namespace

int main(int argc, char** argv) {
    CCommandLine options(
        "MIDI note-on to the first sound: Harmovo's built-in synthesizer against bare "
        "FluidSynth with the same SoundFont, on a JACK server of our own (dummy backend), "
        "measured in one run with the notes interleaved.");
    options.Declare("notes", "20", "measured notes per synthesizer");
    options.Declare("warmup", "2", "unmeasured notes per synthesizer after the first sound");
    DeclareHarmovoOnJack(options, HARMOVO_EXECUTABLE);
    options.Declare("fluidsynth", "fluidsynth", "the FluidSynth program (Debian: fluidsynth)");
    options.Declare("soundfont", "/usr/share/sounds/sf2/TimGM6mb.sf2", "FluidSynth's SoundFont");
    options.Declare("hold", "150", "ms from a note-on to its note-off");
    options.Declare("gap", "400", "ms from one note-on to the next (of either synthesizer)");
    options.Declare("quiet", "100", "ms of silence a synthesizer needs before its next note");
    options.Declare("verbose", "0", "1 prints each note's latency as it comes");
    options.Declare("timeout", "20", "seconds a synthesizer may take to start and sound");
    if (!options.Parse(argc, argv))
        return 2;

    CInterruptGuard interrupts;
    try {
        CheckSoundFont(options.Text("soundfont"));
        CLatencyBench bench(options);
        STarget harmovo;
        harmovo.label = "Harmovo";
        STarget fluidsynth;
        fluidsynth.label = "bare FluidSynth";
        bench.StartHarmovo(harmovo);
        bench.StartFluidSynth(fluidsynth);
        bench.WarmUp(harmovo);
        bench.WarmUp(fluidsynth);
        const int xrunsBefore = bench.Xruns();
        for (int i = 0; i < options.Int("notes"); ++i) {
            bench.Measure(harmovo);
            bench.Measure(fluidsynth);
        }
        for (const STarget* target : {&harmovo, &fluidsynth}) {
            if (target->latency.Empty() ||
                target->missed > static_cast<int>(target->latency.Count()))
                throw std::runtime_error(target->label + ": most notes made no sound");
        }
        Report(options, harmovo, fluidsynth, bench.Xruns() - xrunsBefore);
        return 0;
    } catch (const CInterrupted&) {
        std::fprintf(stderr, "%s: interrupted; every process it started is ended\n", argv[0]);
        return 130;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
