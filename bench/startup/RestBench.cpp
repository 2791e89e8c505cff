// The cost of Harmovo at rest, measured from outside: the CPU the whole process uses over a
// spell with the built-in synthesizer open and nothing sounding, against the same with a note
// sounding, and its private memory (proportional set size without the JACK server's shared
// segment), with the mappings that make it up. The bare fluidsynth program with the same
// SoundFont, and VMPK when installed, are measured the same way in the same run. A JACK
// server (dummy backend) and an X server of our own run throughout. Then, as on a learner's
// desktop, Harmovo and the fluidsynth program at rest on a PulseAudio server of our own.
#include "support/BenchJackServer.h"
#include "support/BenchPulseServer.h"
#include "support/ChildProcess.h"
#include "support/CommandLine.h"
#include "support/HarmovoOptions.h"
#include "support/InterruptGuard.h"
#include "support/JackNoteProbe.h"
#include "support/PrivateHome.h"
#include "support/PrivateMemory.h"
#include "support/VirtualDisplay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using namespace bench;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The JACK client name given to fluidsynth through audio.jack.id and midi.jack.id, so its ports
// are known in advance as this name with :midi_00, :left and :right.
constexpr const char* kFluidClient = "harmovo-bench-fluidsynth";
// The label of the PulseAudio run of the program under test. main looks its result up under this
// name, so the label given to Measure and the lookup must stay the same string.
constexpr const char* kHarmovoOnPulse = "Harmovo on PulseAudio";

// CPU time of every thread of a process so far, in seconds (the scheduler's nanoseconds).
double CpuSeconds(pid_t pid) {
    double total = 0;
    std::error_code error;
    // A missing /proc entry, as for a process already gone, sets the error code and yields no
    // tasks, so the sum is 0 rather than an exception. A thread whose schedstat cannot be read
    // adds nothing.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "schedstat");
        double ns = 0;
        if (stat >> ns)
            total += ns / 1e9;
    }
    return total;
}

// The process's share of a core over the spell.
double CpuPercent(pid_t pid, std::chrono::seconds spell) {
    // The share is the CPU seconds gained over the wall seconds that actually passed. Those can
    // run past the spell by up to one sleep, so 0.05 s of CPU over 10.05 s gives about 0.50 %.
    // More than one busy core gives over 100 %.
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    // Sleeping in 100 ms steps lets an interrupt end the spell within that time.
    while (Clock::now() - start < spell) {
        CInterruptGuard::Check();
        std::this_thread::sleep_for(100ms);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return 100.0 * (CpuSeconds(pid) - before) / seconds;
}

// One program to measure. main fills it by aggregate initialisation in field order, so the order
// of the fields is part of every call.
struct SSubject {
    std::string label;
    std::vector<std::string> argv;
    std::vector<std::string> ports; // MIDI in, left, right; empty: no synthesizer to play
    CChildProcess::Environment environment;
    // Set for the fluidsynth runs, whose shell would end at the end of stdin.
    bool holdStdin = false;
    // Harmovo's settings for a run without the probe's keys; none: left as they are.
    std::vector<std::pair<std::string, std::string>> settings = {};
    // Checked once the subject has settled: what it must have opened, else why not.
    std::function<std::string()> problem = nullptr;
};

// Measures subjects one after another against one private home, JACK server, virtual display and
// note probe. Members are built in declaration order, and the constructor relies on it: Log names
// files inside m_home, which must exist before m_jack and m_display are given their logs.
class CRestBench {
public:
    explicit CRestBench(const CCommandLine& options)
        : m_options(options), m_home("harmovo-bench-rest"),
          m_jack(options.Int("rate"), options.Int("period"), Log("jackd")), m_display(Log("xvfb")),
          m_probe("harmovo-bench", static_cast<float>(options.Number("threshold"))),
          m_spell(options.Int("seconds")) {}

    // The private home's variables, plus DISPLAY set to the virtual display and QT_QPA_PLATFORM
    // with no value.
    CChildProcess::Environment Environment() const {
        auto environment = m_home.Environment();
        environment.push_back({"DISPLAY", m_display.Name()});
        environment.push_back({"QT_QPA_PLATFORM", std::nullopt});
        return environment;
    }
    CPrivateHome& Home() { return m_home; }
    CJackNoteProbe& Probe() { return m_probe; }

    void Measure(const SSubject& subject) {
        // A subject with no ports gets no probe target (-1). That skips the note that proves it
        // loaded, the sounding spell and the wait for its ports to go.
        const int target = subject.ports.empty() ? -1 : m_probe.AddTarget(subject.label);
        // The subject labelled Harmovo always gets output and input device 0 with the probe's keys
        // port as its input, whatever its settings field holds. Other subjects write settings only
        // when they carry some, so a run with none keeps the file left by the run before.
        if (subject.label == "Harmovo")
            m_home.WriteHarmovoSettings({{"OutputDevice", "0"},
                                         {"InputDevice", "0"},
                                         {"InputDeviceName", m_probe.KeysPort(target)}});
        else if (!subject.settings.empty())
            m_home.WriteHarmovoSettings(subject.settings);
        CChildProcess child;
        CChildProcess::SOptions spawn;
        spawn.environment = subject.environment;
        spawn.outputFile = Log("subject");
        spawn.holdStdinOpen = subject.holdStdin;
        child.Start(subject.argv, spawn);
        const auto alive = [&] { return child.IsRunning(); };
        const auto deadline = Clock::now() + 30s;
        std::optional<double> sounding;
        // Connect needs the ports, so the probe waits for them first with a deadline 30 s from the
        // start and the child's liveness.
        if (target >= 0) {
            m_probe.WaitForPorts(subject.ports, deadline, alive, subject.label);
            m_probe.Connect(target, subject.ports[0], subject.ports[1], subject.ports[2]);
            // Sounds once: the SoundFont is in. Then the note and its reverb die away.
            m_probe.Arm(target);
            // A 50 ms note is repeated until the probe hears it. A subject that ends or stays
            // silent past the deadline aborts the whole bench, since its rest figures would mean
            // nothing.
            while (!m_probe.HeardAt(target)) {
                m_probe.NoteOn(target, 60, 100);
                std::this_thread::sleep_for(50ms);
                m_probe.NoteOff(target, 60);
                if (!alive() || Clock::now() > deadline)
                    throw std::runtime_error(subject.label + " made no sound");
            }
        } else {
            // Subjects that cannot be played get a fixed 3 s to come up instead.
            std::this_thread::sleep_for(3s); // let it settle
        }
        // Both kinds wait 5 s more before any check or measurement, so start-up work stays out of
        // the rest spell.
        std::this_thread::sleep_for(5s);
        // The check runs only after settling, so a stream opened late still counts. A non-empty
        // answer aborts the bench.
        if (subject.problem) {
            if (const std::string problem = subject.problem(); !problem.empty())
                throw std::runtime_error(subject.label + ": " + problem);
        }
        // Rest CPU and memory are both taken before the sounding spell, so the memory is that of
        // the program at rest.
        const double rest = CpuPercent(child.Pid(), m_spell);
        const SPrivateMemory memory = PrivateMemoryOf(child.Pid());
        if (target >= 0) {
            const auto rate = static_cast<double>(m_probe.Rate());
            // One note every half second of frames: at 48000 Hz the two counts are 24000 and 21600
            // frames.
            m_probe.StartRepeating(target, 60, 100, jack_nframes_t(rate / 2),
                                   jack_nframes_t(rate * 0.45));
            sounding = CpuPercent(child.Pid(), m_spell);
            m_probe.StopRepeating(target);
        }
        // A subject that died during the spells is reported here, with the child's own account of
        // how it ended.
        if (!alive())
            throw std::runtime_error(subject.label + " ended during the measurement (" +
                                     child.Describe() + ")");
        // Each subject is ended and its ports given up to 10 s to disappear before the next
        // starts. The result of that wait is not checked here, and the half second after it lets
        // the shutdown finish.
        child.End();
        if (target >= 0)
            m_probe.WaitForPortsGone(subject.ports, Clock::now() + 10s);
        std::this_thread::sleep_for(500ms);

        std::printf("%s\n  CPU at rest: %.2f %% of a core", subject.label.c_str(), rest);
        if (sounding)
            std::printf(", with a note sounding: %.2f %%", *sounding);
        std::printf(" (over %lld s)\n  private memory (Pss - Pss_Shmem): %.1f MB, of which\n",
                    static_cast<long long>(m_spell.count()), memory.privateMb);
        // Mappings are paired as size and name and sorted in reverse, so the largest print first.
        // Those under 0.3 MB are left out of the list but still count in the total above.
        std::vector<std::pair<double, std::string>> parts;
        for (const auto& [what, mb] : memory.byWhat)
            parts.push_back({mb, what});
        std::sort(parts.rbegin(), parts.rend());
        for (const auto& [mb, what] : parts)
            if (mb >= 0.3)
                std::printf("    %6.1f MB  %s\n", mb, what.c_str());
        std::fflush(stdout);
        // Keeps CPU at rest and private MB per label; a later subject with the same label would
        // replace the earlier one.
        m_results[subject.label] = {rest, memory.privateMb};
    }

    std::map<std::string, std::pair<double, double>>& Results() { return m_results; }
    // Log files sit in the private home, one per name. Every subject writes its output under the
    // one name subject.
    std::string Log(const std::string& name) const {
        return (m_home.Path() / (name + ".log")).string();
    }

private:
    const CCommandLine& m_options;
    CPrivateHome m_home;
    CBenchJackServer m_jack;
    CVirtualDisplay m_display;
    CJackNoteProbe m_probe;
    // Length of each CPU spell, from --seconds.
    std::chrono::seconds m_spell;
    std::map<std::string, std::pair<double, double>> m_results;
};

} // namespace

// Exit status: 2 for bad options, 130 after an interrupt, 1 on any other failure, and 0 otherwise,
// whether or not the targets are met.
int main(int argc, char** argv) {
    CCommandLine options("Harmovo at rest, measured from outside: CPU with the built-in "
                         "synthesizer open and silent, and with a note sounding; private memory "
                         "and what it is made of; the fluidsynth program and VMPK alike.");
    DeclareHarmovoOnJack(options, HARMOVO_EXECUTABLE);
    options.Declare("seconds", "10", "length of each CPU measurement");
    options.Declare("fluidsynth", "fluidsynth", "the FluidSynth program (Debian: fluidsynth)");
    options.Declare("soundfont", "/usr/share/sounds/sf2/default-GM.sf2",
                    "the fluidsynth program's SoundFont (Harmovo's is default-GM.sf2)");
    options.Declare("vmpk", "/usr/bin/vmpk", "VMPK, measured when installed (Debian: vmpk)");
    options.Declare("pulseaudio", "1",
                    "1 also measures at rest on a PulseAudio server of its own, as on a "
                    "learner's desktop (Debian: pulseaudio, pulseaudio-utils); 0 skips it");
    if (!options.Parse(argc, argv))
        return 2;

    // Lives across the whole try block. The waits' CInterruptGuard::Check calls raise
    // CInterrupted, which lands in the first handler below.
    CInterruptGuard interrupts;
    try {
        CRestBench bench(options);
        const std::string fluid = kFluidClient;
        // The program under test is measured first. If it failed, the exception would skip the
        // summary, so results.at("Harmovo") below always finds it.
        bench.Measure({"Harmovo",
                       {options.Text("harmovo")},
                       {options.Text("harmovo-in"), options.Text("harmovo-left"),
                        options.Text("harmovo-right")},
                       bench.Environment()});
        // fluidsynth on JACK at the server's rate with autoconnect off, so only the probe's
        // connections reach it. Its client name fixes the ports listed next, and the final true
        // holds its stdin open.
        bench.Measure(
            {"the fluidsynth program",
             {options.Text("fluidsynth"), "-a", "jack", "-m", "jack", "-r", options.Text("rate"),
              "-o", "audio.jack.id=" + fluid, "-o", "midi.jack.id=" + fluid, "-o",
              "audio.jack.autoconnect=0", "-o", "midi.autoconnect=0", options.Text("soundfont")},
             {fluid + ":midi_00", fluid + ":left", fluid + ":right"},
             {},
             true});
        // The floor of any JACK client: woken every period even with nothing to do.
        bench.Measure({"a bare JACK client (jack_midi_dump)", {"jack_midi_dump"}, {}, {}});
        // Measured only when the path exists; without it the memory ratio line is not printed.
        if (std::filesystem::exists(options.Text("vmpk")))
            bench.Measure({"VMPK", {options.Text("vmpk")}, {}, bench.Environment()});
        // A learner's desktop: the synthesizer plays into PulseAudio (or PipeWire), no JACK.
        if (options.Int("pulseaudio") != 0) {
            // The PulseAudio server exists only inside this block. The check closures below hold a
            // reference to it and are run only by the Measure calls made here.
            CBenchPulseServer pulse(bench.Home().Path(), bench.Log("pulseaudio"));
            auto environment = bench.Environment();
            for (const auto& change : pulse.Environment())
                environment.push_back(change);
            // Makes a check for one subject: an empty answer while at least one stream plays into
            // PulseAudio, else a message naming what is silent.
            const auto playing = [&pulse](const std::string& what) {
                return [&pulse, what] {
                    return pulse.PlayingStreams() > 0 ? std::string()
                                                      : what + " plays nothing into PulseAudio";
                };
            };
            // Here the program gets OutputDevice 0 and no ports, so it is not played. Its check
            // requires its synthesizer to have opened a playing stream.
            bench.Measure({kHarmovoOnPulse,
                           {options.Text("harmovo")},
                           {},
                           environment,
                           false,
                           {{"OutputDevice", "0"}},
                           playing("its built-in synthesizer")});
            // fluidsynth on PulseAudio with MIDI off (-n) and no ports to play. A playing stream
            // is the only proof it came up.
            bench.Measure(
                {"the fluidsynth program on PulseAudio",
                 {options.Text("fluidsynth"), "-a", "pulseaudio", "-n", "-r", options.Text("rate"),
                  "-z", "128", "-c", "3", options.Text("soundfont")},
                 {},
                 pulse.Environment(),
                 true,
                 {},
                 playing("it")});
        }
        const auto& results = bench.Results();
        // The target is at most 0.5 % of one core at rest.
        const double rest = results.at("Harmovo").first;
        std::printf("Harmovo at rest on JACK: %.2f %% of a core (target: at most 0.5: %s)\n", rest,
                    rest <= 0.5 ? "met" : "not met");
        if (results.count(kHarmovoOnPulse) != 0) {
            const double onPulse = results.at(kHarmovoOnPulse).first;
            std::printf("Harmovo at rest on PulseAudio: %.2f %% of a core (target: at most 0.5: "
                        "%s)\n",
                        onPulse, onPulse <= 0.5 ? "met" : "not met");
        }
        if (results.count("VMPK") != 0) {
            // The ratio of private MB: 40 MB against 100 MB gives 0.40, which meets the target.
            const double ratio = results.at("Harmovo").second / results.at("VMPK").second;
            std::printf("private memory Harmovo/VMPK: %.2f (target: at most 0.5: %s)\n", ratio,
                        ratio <= 0.5 ? "met" : "not met");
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
