// The pitch tracker over the test voice set, for each aubio method and a few frame sizes,
// beside the aubiopitch command on the same audio. Figures are over every item's frames
// (onsets aside, which the delay times); CPU is the tracker's thread time per second of
// audio, fed in 10 ms blocks as the capture hands them over.
#include "AubioPitchCommand.h"

#include "support/VoiceScore.h"
#include "support/VoiceSet.h"
#include "voice/PitchTracker.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// One row of the method and frame-size sweep: the label printed before its figures and the options
// the tracker is built with.
struct SConfig {
    std::string label;
    voice::SPitchTrackerOptions options;
};

// CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU time, so time spent waiting or on other
// threads is left out of the CPU column.
double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Takes the first three fields of /proc/loadavg, the 1, 5 and 15 minute load averages; if the file
// cannot be read, the three strings stay empty.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The 'all' score adds up every item and 'drone' only the items in the "drone" group. The CPU and
// audio seconds are summed so that their ratio gives the CPU column.
struct SResult {
    SVoiceScore all;
    SVoiceScore drone;
    double cpuSeconds = 0.0;
    double audioSeconds = 0.0;
};

// The CPU column is CPU time over audio time: 0.5 s of CPU over 20 s of audio prints 2.50%.
void Print(const std::string& label, const SResult& result) {
    std::printf("  %-22s %6.4f %6.4f %6.2f%% %6.2f%% %6.3f %6.1f %6.2f%% %6.4f\n", label.c_str(),
                result.all.Within50(), result.all.Within25(), 100.0 * result.all.OctaveRate(),
                100.0 * result.all.FalseVoicedRate(), result.all.DepthKept(),
                1000.0 * result.all.MedianDelay(), 100.0 * result.cpuSeconds / result.audioSeconds,
                result.drone.Within25());
}

// Builds a fresh tracker for each item and feeds it the item's audio. Each item is scored on its
// own and the scores are summed. When perItem is given, one score is appended per item in the
// order of items, and main indexes it that way.
SResult RunTracker(const std::vector<SVoiceItem>& items, const voice::SPitchTrackerOptions& options,
                   std::vector<SVoiceScore>* perItem = nullptr) {
    SResult result;
    std::vector<voice::SPitchFrame> frames;
    for (const SVoiceItem& item : items) {
        frames.clear();
        // Reserves room in proportion to the audio length, so the frame callback's pushes seldom
        // reallocate during the timed feed.
        frames.reserve(item.audio.size() / 64);
        voice::CPitchTracker tracker(
            item.sampleRate, [&](const voice::SPitchFrame& frame) { frames.push_back(frame); },
            options);
        // Blocks of a hundredth of a second, the pace the capture devices deliver at: 480 samples
        // at 48 kHz. The last block takes whatever is left.
        const std::size_t block = std::size_t(item.sampleRate / 100.0);
        // The timed span covers only the Feed calls, including whatever the frame callback does
        // within them; building the tracker and scoring are outside it.
        const double start = ThreadCpuSeconds();
        for (std::size_t at = 0; at < item.audio.size(); at += block)
            tracker.Feed(item.audio.data() + at, std::min(block, item.audio.size() - at));
        result.cpuSeconds += ThreadCpuSeconds() - start;
        result.audioSeconds += item.Seconds();
        // The analysis window in seconds, for example 2048 / 48000 ≈ 42.7 ms.
        const double window = double(tracker.BufferSize()) / item.sampleRate;
        // Half the median filter's length, in hops, turned into seconds: with medianFrames 4 and a
        // hop of 256 at 48 kHz, 2 × 256 / 48000 ≈ 10.7 ms.
        const double lag =
            double(options.medianFrames / 2) * double(tracker.HopSize()) / item.sampleRate;
        const SVoiceScore score = CVoiceScorer::Score(item, frames, window, lag);
        result.all.Add(score);
        if (item.group == "drone")
            result.drone.Add(score);
        if (perItem != nullptr)
            perItem->push_back(score);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    // --quick: the default alone, per item (for tuning it).
    const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    // The time taken to build the voice set is measured and reported in the header line.
    const auto madeAt = std::chrono::steady_clock::now();
    const std::vector<SVoiceItem> items = CVoiceSet::All();
    const double making =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - madeAt).count();
    double seconds = 0.0;
    for (const SVoiceItem& item : items)
        seconds += item.Seconds();
    std::printf("Pitch tracking over the test voice set: %zu items, %.1f s of audio at 48 kHz "
                "(made in %.2f s); load average %s on %ld cores\n",
                items.size(), seconds, making, LoadAverage().c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("  %-22s %6s %6s %7s %7s %6s %6s %7s %6s\n", "method buffer/hop", "<50c", "<25c",
                "octave", "falseV", "depth", "delay", "CPU", "drone");

    // The sweep crosses every method in kPitchMethods with the four buffer/hop pairs, so there are
    // four rows per method.
    std::vector<SConfig> configs;
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {1024, 256}, {2048, 256}, {2048, 512}, {4096, 512}};
    for (voice::EPitchMethod method : voice::kPitchMethods) {
        for (const auto& [buffer, hop] : sizes) {
            SConfig config;
            config.options.method = method;
            config.options.bufferSize = buffer;
            config.options.hopSize = hop;
            // Each sweep row runs a single method, so that the methods are compared one at a time.
            config.options.secondMethod.reset();
            config.label = std::string(voice::PitchMethodName(method)) + " " +
                           std::to_string(buffer) + "/" + std::to_string(hop);
            configs.push_back(config);
        }
    }
    // The configs are built even with --quick, but they are only run and printed without it.
    for (const SConfig& config : configs) {
        if (!quick)
            Print(config.label, RunTracker(items, config.options));
    }

    // What the voice's layer adds: the default without its gate, guard and median.
    voice::SPitchTrackerOptions bare;
    bare.voicingGate = false;
    bare.octaveGuard = false;
    bare.medianFrames = 1;
    bare.secondMethod.reset();
    Print("default, aubio alone", RunTracker(items, bare));

    // The default options, with only the second method dropped.
    voice::SPitchTrackerOptions alone;
    alone.secondMethod.reset();
    Print("default, one method", RunTracker(items, alone));

    std::vector<SVoiceScore> perItem;
    // Default-constructed options; this is the only run that fills perItem.
    const voice::SPitchTrackerOptions chosen;
    const SResult ours = RunTracker(items, chosen, &perItem);
    Print("default (ours)", ours);

    // The command is only compared when it can be found and --quick is not given.
    if (!quick && CAubioPitchCommand::Available()) {
        // The directory name includes the process id, so two runs at once write different WAV
        // files.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("harmovo-voice-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        SResult command;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto wav = dir / ("item" + std::to_string(i) + ".wav");
            CAubioPitchCommand::WriteWav(items[i], wav);
            double cpu = 0.0;
            const auto frames = CAubioPitchCommand::Run(wav, items[i].sampleRate, cpu);
            command.cpuSeconds += cpu;
            command.audioSeconds += items[i].Seconds();
            // The command's frames are scored with its own buffer size as the window and no median
            // lag.
            const SVoiceScore score = CVoiceScorer::Score(
                items[i], frames, double(CAubioPitchCommand::kBufferSize) / items[i].sampleRate,
                0.0);
            command.all.Add(score);
            if (items[i].group == "drone")
                command.drone.Add(score);
        }
        // The directory is removed only after every item has been written and run.
        std::filesystem::remove_all(dir);
        Print("aubiopitch (command)", command);
        std::printf("  (the command's CPU includes starting it and reading the WAV file)\n");
    } else if (!quick) {
        std::printf("  aubiopitch: not installed (Debian aubio-tools)\n");
    }

    std::printf("\nThe default per item:\n");
    std::printf("  %-24s %6s %6s %7s %7s %6s %6s\n", "item", "<50c", "<25c", "octave", "falseV",
                "depth", "delay");
    for (std::size_t i = 0; i < items.size(); ++i) {
        // perItem[i] is the score of items[i], because RunTracker appends one score per item in
        // the same order.
        const SVoiceScore& s = perItem[i];
        std::printf("  %-24s %6.4f %6.4f %6.2f%% %6.2f%% %6.3f %6.1f\n", items[i].name.c_str(),
                    s.Within50(), s.Within25(), 100.0 * s.OctaveRate(), 100.0 * s.FalseVoicedRate(),
                    s.DepthKept(), 1000.0 * s.MedianDelay());
    }
    std::printf("\nColumns: frames within 50 and 25 cents of the truth; octave errors; frames "
                "without voice given a pitch;\nvibrato depth kept (tracked / true); median delay "
                "from a note's start to its pitch (ms, audio time);\nCPU per second of audio (%% "
                "of one core); frames within 25 cents on the items with the drone at -10 dB.\n");
    std::printf(
        "Targets: <50c >= 0.98, <25c >= 0.95, octave <= 0.5%%, depth >= 0.9, CPU <= 5%%.\n");
    std::printf("Note verdicts (right, within 250 ms of a stable part's start, with the drone): "
                "measured by the sung-note detector's benchmark, on the same set.\n");
    return 0;
}
