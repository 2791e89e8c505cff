// Start-up from outside, in one run so that only same-run comparisons count: from exec to the
// first top-level window mapped on an X server of our own, for Harmovo and for a bare Qt window,
// interleaved; then from exec to the first sound of Harmovo's built-in synthesizer for a note
// played on its MIDI input, against the bare fluidsynth program with the same SoundFont,
// interleaved; then the private memory of Harmovo, its synthesizer sounded once and settled,
// against VMPK's. A JACK server of our own runs throughout (dummy backend).
#include "MapWatcher.h"
#include "support/BenchJackServer.h"
#include "support/ChildProcess.h"
#include "support/CommandLine.h"
#include "support/HarmovoOptions.h"
#include "support/InterruptGuard.h"
#include "support/JackNoteProbe.h"
#include "support/PrivateHome.h"
#include "support/PrivateMemory.h"
#include "support/SampleStats.h"
#include "support/VirtualDisplay.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The note and velocity played on each program's MIDI input in the first-sound and memory runs.
constexpr int kNote = 60;
constexpr int kVelocity = 100;
// The JACK client name fluidsynth is started with, so its ports are known before it runs. The port
// names built in MeasureFirstSound are derived from it.
constexpr const char* kFluidClient = "harmovo-bench-fluidsynth";

// A program timed to its first window. path is executed with no arguments, and mapped holds only
// the measured runs, in ms.
struct SProgram {
    std::string label;
    std::string path;
    CSampleStats mapped;
};

// The last 2000 characters of a log, appended to error messages. A shorter file comes back whole,
// and an unreadable one as an empty string.
std::string Tail(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

// A steady-clock duration as fractional milliseconds.
double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Runs every measurement against one JACK server, virtual display, map watcher and probe for the
// object's whole life. Members are built in declaration order, and the constructor depends on it:
// Log needs m_home, and m_watcher connects to m_display's name.
class CStartupBench {
public:
    explicit CStartupBench(const CCommandLine& options)
        : m_options(options), m_home("harmovo-bench-startup"),
          m_jack(options.Int("rate"), options.Int("period"), Log("jackd")), m_display(Log("xvfb")),
          m_watcher(m_display.Name()),
          m_probe("harmovo-bench", static_cast<float>(options.Number("threshold"))),
          m_ports({options.Text("harmovo-in"), options.Text("harmovo-left"),
                   options.Text("harmovo-right")}),
          m_timeout(std::chrono::seconds(options.Int("timeout"))) {
        // Built once and reused by the window runs, the memory runs and the program's first-sound
        // runs, so each of those children sees the private home and the virtual display.
        m_environment = m_home.Environment();
        m_environment.push_back({"DISPLAY", m_display.Name()});
        m_environment.push_back({"QT_QPA_PLATFORM", std::nullopt}); // the real X window
    }

    // Each round starts the bare window first, then the program, always in that order. Rounds
    // below zero are warm-up and are not recorded. With warmup 1 and runs 15 that makes 16 rounds,
    // 32 starts and 15 samples each.
    void MeasureWindows(SProgram& bare, SProgram& harmovo) {
        // Output device 0 only; the window runs never play a note.
        m_home.WriteHarmovoSettings({{"OutputDevice", "0"}});
        const int runs = m_options.Int("runs");
        for (int run = -m_options.Int("warmup"); run < runs; ++run) {
            for (SProgram* program : {&bare, &harmovo}) {
                const double ms = TimeToWindow(*program);
                Trace(program->label + " window", run, ms);
                if (run >= 0)
                    program->mapped.Add(ms);
            }
        }
    }

    // Exec to the first sound of Harmovo and of the bare fluidsynth program with the same
    // SoundFont, interleaved, the order turned each round: a program started right after the
    // other's shutdown would pay for it.
    void MeasureFirstSound(CSampleStats& harmovoSound, CSampleStats& fluidSound) {
        // Both targets are added once and reused by every round, so the probe's ports stay while
        // the programs come and go.
        CJackNoteProbe& probe = m_probe;
        const int harmovoTarget = probe.AddTarget("harmovo");
        const int fluidTarget = probe.AddTarget("fluidsynth");
        // Our MIDI output is the only one on the server, so it is Harmovo's input device 0.
        m_home.WriteHarmovoSettings({{"OutputDevice", "0"},
                                     {"InputDevice", "0"},
                                     {"InputDeviceName", probe.KeysPort(harmovoTarget)}});
        // Fields in SSounding's order: label, target, argv, ports, environment, stats, port hint.
        // fluidsynth's hint is empty.
        SSounding harmovo{"Harmovo",       harmovoTarget, {m_options.Text("harmovo")},
                          m_ports,         m_environment, &harmovoSound,
                          kHarmovoPortHint};
        SSounding fluid{"the fluidsynth program",
                        fluidTarget,
                        FluidSynthCommand(),
                        {kFluidClient + std::string(":midi_00"),
                         kFluidClient + std::string(":left"), kFluidClient + std::string(":right")},
                        {},
                        &fluidSound,
                        ""};
        fluid.holdStdin = true; // its shell ends at the end of stdin

        const int runs = m_options.Int("runs");
        for (int run = -m_options.Int("warmup"); run < runs; ++run) {
            // Offset by the warm-up count so the very first round starts with the program. With
            // warmup 1, round -1 has the program first, round 0 fluidsynth first, round 1 the
            // program first again.
            const bool harmovoFirst = (run + m_options.Int("warmup")) % 2 == 0;
            // Both arms are std::array of two SSounding pointers, so the conditional has a single
            // type.
            for (SSounding* program :
                 harmovoFirst ? std::array{&harmovo, &fluid} : std::array{&fluid, &harmovo}) {
                const double ms = TimeToSound(*program);
                Trace(program->label + " first sound", run, ms);
                if (run >= 0)
                    program->stats->Add(ms);
            }
        }
    }

    // Private memory once settled, Harmovo (its synthesizer sounded once, so the SoundFont
    // and the voices are in) and VMPK interleaved, the first run of each in MB broken down.
    void MeasureMemory(const std::string& vmpk, CSampleStats& harmovoMb, CSampleStats& vmpkMb,
                       CSampleStats& harmovoUnique, CSampleStats& vmpkUnique) {
        // A target of its own for the memory runs; the settings name its keys port as the
        // program's input.
        const int target = m_probe.AddTarget("harmovo-memory");
        m_home.WriteHarmovoSettings({{"OutputDevice", "0"},
                                     {"InputDevice", "0"},
                                     {"InputDeviceName", m_probe.KeysPort(target)}});
        // With memory-runs at 0 the loop does nothing; main does not call it in that case.
        for (int run = 0; run < m_options.Int("memory-runs"); ++run) {
            const bool harmovoFirst = run % 2 == 0;
            // 0 stands for the program and 1 for VMPK; even runs take the program first.
            for (int which : harmovoFirst ? std::array{0, 1} : std::array{1, 0}) {
                const SPrivateMemory memory =
                    which == 0 ? SettledHarmovo(target) : SettledVmpk(vmpk);
                (which == 0 ? harmovoMb : vmpkMb).Add(memory.privateMb);
                (which == 0 ? harmovoUnique : vmpkUnique).Add(memory.uniqueMb);
                // Only the first run's breakdown is kept, one per label.
                if (run == 0)
                    m_breakdowns[which == 0 ? "Harmovo" : "VMPK"] = memory;
            }
        }
    }

    // Labels come out in map order, so the program's breakdown comes before VMPK's. Within each,
    // mappings print largest first, and those under 0.3 MB are left out.
    void PrintBreakdowns() const {
        for (const auto& [label, memory] : m_breakdowns) {
            std::printf("  %s, first run: %.1f MB, of which\n", label.c_str(), memory.privateMb);
            std::vector<std::pair<double, std::string>> parts;
            for (const auto& [what, mb] : memory.byWhat)
                parts.push_back({mb, what});
            std::sort(parts.rbegin(), parts.rend());
            for (const auto& [mb, what] : parts)
                if (mb >= 0.3)
                    std::printf("    %6.1f MB  %s\n", mb, what.c_str());
        }
    }

    const std::string& Display() const { return m_display.Name(); }

private:
    // Per-run times go to stderr, and only with verbose set, so stdout carries only the summary.
    void Trace(const std::string& what, int run, double ms) const {
        if (m_options.Int("verbose") != 0)
            std::fprintf(stderr, "  %s%s: %.1f ms\n", what.c_str(), run < 0 ? " (warm-up)" : "",
                         ms);
    }

    // Log paths inside the private home, one name per kind of run.
    std::string Log(const std::string& name) const {
        return (m_home.Path() / (name + ".log")).string();
    }

    // Drain comes first so that earlier runs' events cannot end this wait. The deadline counts
    // from the exec, not from now. Both ends are steady-clock times, so a start at t and a map at
    // t + 412 ms gives 412.
    double TimeToWindow(const SProgram& program) {
        m_watcher.Drain();
        CChildProcess child;
        CChildProcess::SOptions spawn;
        spawn.environment = m_environment;
        spawn.outputFile = Log("window");
        child.Start({program.path}, spawn);
        const auto mapped =
            m_watcher.WaitForMap(child.StartedAt() + m_timeout, [&] { return child.IsRunning(); });
        if (!mapped) {
            throw std::runtime_error(program.label + " showed no window within " +
                                     std::to_string(m_timeout.count()) + " s (" + child.Describe() +
                                     "); its output:\n" + Tail(Log("window")));
        }
        // The child is ended and its ports waited out before the time is returned, so the next
        // start meets a quiet server.
        child.End();
        WaitForHarmovosPortsGone();
        // Lets the X server drop the ended program's windows.
        std::this_thread::sleep_for(100ms);
        return Ms(*mapped - child.StartedAt());
    }

    // One program timed to its first sound. stats points at a CSampleStats owned by the caller,
    // which must outlive the runs. portHint is passed to WaitForPorts.
    struct SSounding {
        std::string label;
        int target;
        std::vector<std::string> argv;
        std::vector<std::string> ports; // MIDI in, audio left, audio right
        CChildProcess::Environment environment;
        CSampleStats* stats;
        std::string portHint;
        bool holdStdin = false;
    };

    // fluidsynth at the server's rate with autoconnect off, so it is wired only by the probe. The
    // id options give it the port names listed in MeasureFirstSound.
    std::vector<std::string> FluidSynthCommand() const {
        const std::string client = kFluidClient;
        return {m_options.Text("fluidsynth"),
                "-a",
                "jack",
                "-m",
                "jack",
                "-r",
                m_options.Text("rate"),
                "-o",
                "audio.jack.id=" + client,
                "-o",
                "midi.jack.id=" + client,
                "-o",
                "audio.jack.autoconnect=0",
                "-o",
                "midi.autoconnect=0",
                m_options.Text("soundfont")};
    }

    // Times exec to the first frame the probe hears, in milliseconds on JACK's microsecond clock.
    double TimeToSound(SSounding& program) {
        CJackNoteProbe& probe = m_probe;
        const auto rate = static_cast<double>(probe.Rate());
        // The interval in frames from note-every in ms. At 48000 Hz and 10 ms it is 480 frames,
        // and the fifth argument below is 240.
        const auto interval =
            static_cast<jack_nframes_t>(rate * m_options.Int("note-every") / 1000);
        // Read before the start, so the exec time taken on the steady clock can be moved onto
        // JACK's clock.
        const std::int64_t jackMinusSteady = CJackNoteProbe::JackMinusSteadyMicros();
        // Notes repeat from before the exec. Once the ports are connected, a note reaches the
        // program within one interval, so the wait for a note adds at most that much.
        probe.StartRepeating(program.target, kNote, kVelocity, interval, interval / 2);
        CChildProcess child;
        CChildProcess::SOptions spawn;
        spawn.environment = program.environment;
        spawn.outputFile = Log("sounding");
        spawn.holdStdinOpen = program.holdStdin;
        child.Start(program.argv, spawn);
        const auto deadline = child.StartedAt() + m_timeout;
        const auto alive = [&] { return child.IsRunning(); };
        // Connect needs the ports, so the probe waits for them first, with the same deadline and
        // liveness check.
        probe.WaitForPorts(program.ports, deadline, alive, program.label, program.portHint);
        probe.Connect(program.target, program.ports[0], program.ports[1], program.ports[2]);
        // The polling only decides when to stop. The interrupt check lets a signal end the wait.
        while (!probe.HeardAt(program.target)) {
            CInterruptGuard::Check();
            if (!alive() || Clock::now() > deadline)
                throw std::runtime_error(program.label + " made no sound within " +
                                         std::to_string(m_timeout.count()) + " s of its start (" +
                                         child.Describe() + "); its output:\n" +
                                         Tail(Log("sounding")));
            std::this_thread::sleep_for(5ms); // the time comes from the frame, not from here
        }
        // The exec time in JACK microseconds: StartedAt on the steady clock plus the offset. A
        // frame heard at 5,250,000 us against an exec at 5,000,000 us gives 250 ms.
        const auto execMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                                    child.StartedAt().time_since_epoch())
                                    .count() +
                                jackMinusSteady;
        const double ms =
            (static_cast<double>(probe.TimeOfFrame(*probe.HeardAt(program.target))) - execMicros) /
            1000.0;
        // The child is ended before the notes stop. A late port removal is an error here, since
        // the next run of the same program needs the same port names.
        child.End();
        probe.StopRepeating(program.target);
        if (!probe.WaitForPortsGone(program.ports, Clock::now() + 10s))
            throw std::runtime_error("the JACK server kept an ended " + program.label +
                                     "'s ports for 10 s");
        // Lets the ended program's shutdown finish before the next start.
        std::this_thread::sleep_for(100ms);
        return ms;
    }

    // Starts the program and plays a 50 ms note until the probe hears it, so the SoundFont and
    // voices are in. It then runs for the settle time, and its private memory is read while it
    // still runs.
    SPrivateMemory SettledHarmovo(int target) {
        CChildProcess child;
        CChildProcess::SOptions spawn;
        spawn.environment = m_environment;
        spawn.outputFile = Log("memory");
        child.Start({m_options.Text("harmovo")}, spawn);
        const auto deadline = child.StartedAt() + m_timeout;
        const auto alive = [&] { return child.IsRunning(); };
        m_probe.WaitForPorts(m_ports, deadline, alive, "Harmovo", kHarmovoPortHint);
        m_probe.Connect(target, m_ports[0], m_ports[1], m_ports[2]);
        m_probe.Arm(target);
        while (!m_probe.HeardAt(target)) {
            CInterruptGuard::Check();
            m_probe.NoteOn(target, kNote, kVelocity);
            std::this_thread::sleep_for(50ms);
            m_probe.NoteOff(target, kNote);
            if (!alive() || Clock::now() > deadline)
                throw std::runtime_error("Harmovo made no sound; its output:\n" +
                                         Tail(Log("memory")));
        }
        Settle(alive);
        const SPrivateMemory memory = PrivateMemoryOf(child.Pid());
        child.End();
        WaitForHarmovosPortsGone();
        std::this_thread::sleep_for(100ms);
        return memory;
    }

    // VMPK is never played. Its first mapped window marks it as started, and Settle then gives it
    // the same time as the program.
    SPrivateMemory SettledVmpk(const std::string& vmpk) {
        // Drained first so a leftover map from an earlier program cannot be taken as VMPK's
        // window.
        m_watcher.Drain();
        CChildProcess child;
        CChildProcess::SOptions spawn;
        spawn.environment = m_environment;
        spawn.outputFile = Log("vmpk");
        child.Start({vmpk}, spawn);
        const auto alive = [&] { return child.IsRunning(); };
        if (!m_watcher.WaitForMap(child.StartedAt() + m_timeout, alive))
            throw std::runtime_error("VMPK showed no window; its output:\n" + Tail(Log("vmpk")));
        Settle(alive);
        const SPrivateMemory memory = PrivateMemoryOf(child.Pid());
        child.End();
        // There are no ports to wait for, so a fixed 300 ms lets its shutdown finish.
        std::this_thread::sleep_for(300ms);
        return memory;
    }

    // Waits the settle seconds in 100 ms steps, checking for interrupts and throwing if the
    // program ends, since its memory would no longer be there to read.
    void Settle(const std::function<bool()>& alive) const {
        const auto until = Clock::now() + std::chrono::seconds(m_options.Int("settle"));
        while (Clock::now() < until) {
            CInterruptGuard::Check();
            if (!alive())
                throw std::runtime_error("a program measured for memory ended by itself");
            std::this_thread::sleep_for(100ms);
        }
    }

    // JACK keeps the clients of a program ended in the middle of a cycle until its client
    // time-out; the next Harmovo would get other names (and start against a stalled graph).
    void WaitForHarmovosPortsGone() {
        // Returns once the ports are gone within 10 s, and throws otherwise.
        if (!m_probe.WaitForPortsGone(m_ports, Clock::now() + 10s))
            throw std::runtime_error("the JACK server kept an ended Harmovo's ports for 10 s");
    }

    const CCommandLine& m_options;
    CPrivateHome m_home;
    CBenchJackServer m_jack;
    CVirtualDisplay m_display;
    // Built after m_display and connected to its name. A connection it cannot make throws out of
    // the bench's constructor.
    CMapWatcher m_watcher;
    // No ports until the first-sound runs: during the window runs it only watches ports go.
    CJackNoteProbe m_probe;
    // MIDI in, left, right, from the options; Connect takes them in that order.
    std::vector<std::string> m_ports;
    // Counted from each child's exec, for the window, first-sound and memory deadlines alike.
    std::chrono::seconds m_timeout;
    CChildProcess::Environment m_environment;
    std::map<std::string, SPrivateMemory> m_breakdowns;
};

} // namespace

// Exit status: 2 for bad options, 130 after an interrupt, 1 on any other failure, and 0 otherwise,
// whether or not the targets are met.
int main(int argc, char** argv) {
    CCommandLine options(
        "Harmovo's start-up against a bare Qt window, measured from outside in one run: exec to "
        "the first top-level window mapped (Xvfb), and exec to the first sound of the built-in "
        "synthesizer for a note on Harmovo's MIDI input against the fluidsynth program's (JACK, "
        "dummy backend).");
    options.Declare("runs", "15", "measured runs per program (interleaved)");
    options.Declare("warmup", "1", "unmeasured runs per program first (file caches)");
    DeclareHarmovoOnJack(options, HARMOVO_EXECUTABLE);
    options.Declare("bare", HARMOVO_BARE_WINDOW, "the bare Qt window program");
    options.Declare("fluidsynth", "fluidsynth", "the FluidSynth program (Debian: fluidsynth)");
    options.Declare("soundfont", "/usr/share/sounds/sf2/default-GM.sf2",
                    "the fluidsynth program's SoundFont (Harmovo's is default-GM.sf2)");
    options.Declare("note-every", "10", "first sound: a note-on every this many ms");
    options.Declare("first-sound", "1", "0 skips the first-sound measurement");
    options.Declare("verbose", "0", "1 prints each run's time as it comes");
    options.Declare("vmpk", "/usr/bin/vmpk", "VMPK, the peer for memory (Debian: vmpk)");
    options.Declare("memory-runs", "3", "runs per program for memory (0 skips it)");
    options.Declare("settle", "5", "seconds a program runs before its memory is read");
    options.Declare("timeout", "20", "seconds a program may take to show its window or sound");
    if (!options.Parse(argc, argv))
        return 2;

    CInterruptGuard interrupts;
    try {
        CStartupBench bench(options);
        SProgram bare{"the bare Qt window", options.Text("bare"), {}};
        SProgram harmovo{"Harmovo", options.Text("harmovo"), {}};
        bench.MeasureWindows(bare, harmovo);
        // A ratio of medians, so one slow start hardly moves it: 690 ms against 400 ms gives 1.73,
        // within 1.85.
        const double ratio = harmovo.mapped.Median() / bare.mapped.Median();
        std::printf("Start-up, exec to the first window mapped (Xvfb %s, JACK period %d at %d "
                    "Hz), %zu runs each, interleaved:\n",
                    bench.Display().c_str(), options.Int("period"), options.Int("rate"),
                    harmovo.mapped.Count());
        std::printf("  bare Qt window   %s\n", bare.mapped.Summary("ms").c_str());
        std::printf("  Harmovo          %s\n", harmovo.mapped.Summary("ms").c_str());
        // As fast as when Harmovo's slowest start was first measured against a bare window.
        std::printf("  ratio Harmovo/bare of the medians: %.2f (target: at most 1.85: %s)\n", ratio,
                    ratio <= 1.85 ? "met" : "not met");
        std::fflush(stdout);

        // With first-sound at 0 this part is skipped and nothing about it is printed.
        if (options.Int("first-sound") != 0) {
            CSampleStats harmovoSound;
            CSampleStats fluidSound;
            bench.MeasureFirstSound(harmovoSound, fluidSound);
            const double soundRatio = harmovoSound.Median() / fluidSound.Median();
            std::printf("First sound, exec to the first sample above %s for a note on the MIDI "
                        "input (one every %s ms), %zu runs each, interleaved, SoundFont %s:\n",
                        options.Text("threshold").c_str(), options.Text("note-every").c_str(),
                        harmovoSound.Count(), options.Text("soundfont").c_str());
            std::printf("  fluidsynth       %s\n", fluidSound.Summary("ms").c_str());
            std::printf("  Harmovo          %s\n", harmovoSound.Summary("ms").c_str());
            std::printf("  ratio Harmovo/fluidsynth of the medians: %.2f (target: at most 1.2: "
                        "%s)\n",
                        soundRatio, soundRatio <= 1.2 ? "met" : "not met");
            std::fflush(stdout);
        }

        const std::string vmpk = options.Text("vmpk");
        // A positive memory-runs with no VMPK at the path prints a note instead of failing;
        // memory-runs 0 prints nothing at all.
        if (options.Int("memory-runs") > 0 && !std::filesystem::exists(vmpk)) {
            std::printf("Private memory: not measured, no VMPK at %s (make bench-rest installs "
                        "it)\n",
                        vmpk.c_str());
        } else if (options.Int("memory-runs") > 0) {
            CSampleStats harmovoMb;
            CSampleStats vmpkMb;
            CSampleStats harmovoUnique;
            CSampleStats vmpkUnique;
            bench.MeasureMemory(vmpk, harmovoMb, vmpkMb, harmovoUnique, vmpkUnique);
            // With VMPK at a median of 60 MB, the program meets the target at 30 MB or less.
            const double memoryRatio = harmovoMb.Median() / vmpkMb.Median();
            std::printf("Private memory (Pss - Pss_Shmem) after %s s, %zu runs each, "
                        "interleaved:\n",
                        options.Text("settle").c_str(), harmovoMb.Count());
            std::printf("  VMPK             %s\n", vmpkMb.Summary("MB").c_str());
            std::printf("  Harmovo          %s\n", harmovoMb.Summary("MB").c_str());
            bench.PrintBreakdowns();
            // The Pss of a library falls as other programs map it too (here, the other
            // builds' tests): the pages no one else maps are printed beside it.
            std::printf("  unique pages (Private_Clean + Private_Dirty): VMPK %s, Harmovo %s, "
                        "ratio %.2f\n",
                        vmpkUnique.Summary("MB").c_str(), harmovoUnique.Summary("MB").c_str(),
                        harmovoUnique.Median() / vmpkUnique.Median());
            std::printf("  ratio Harmovo/VMPK of the medians: %.2f (target: at most 0.5: %s)\n",
                        memoryRatio, memoryRatio <= 0.5 ? "met" : "not met");
        }
        return 0;
    } catch (const CInterrupted&) {
        std::fprintf(stderr, "%s: interrupted; every process it started is ended\n", argv[0]);
        return 130;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
}
