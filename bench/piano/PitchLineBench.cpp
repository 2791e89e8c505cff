// The pitch line's cost on the GUI thread for one redraw: the frames of the latest 30 ms
// handed over, then the whole strip painted, with 4 s of sung frames at 100 frames a second
// in view. Prints the milliseconds a frame against the 2 ms target: the GUI thread's own CPU
// time, which a machine busy with other work does not inflate, and the wall-clock time beside.
#include "piano/PitchLine.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameRate = 100.0; // pitch frames a second
constexpr int kFramesPerRedraw = 3;  // 30 ms of frames between two redraws
constexpr double kTargetMs = 2.0;

struct SMean {
    double threadMs = 0;
    double wallMs = 0;
};

// The mean milliseconds a redraw took, by benchmark.
std::map<std::string, SMean>& Means() {
    static std::map<std::string, SMean> means;
    return means;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A voice with vibrato, and a breath (unvoiced) now and then so the line breaks.
voice::SPitchFrame SungFrame(long index, double centreHz) {
    const double t = double(index) / kFrameRate;
    const bool breath = index % 150 >= 140;
    const double hz = centreHz * std::pow(2.0, 0.5 * std::sin(2 * M_PI * 5.5 * t) / 12.0);
    return {t, breath ? 0.0 : hz, 0.9, -20.0};
}

void Redraws(benchmark::State& state, const char* name, int width, int height, bool regrid) {
    CPitchLine line;
    line.resize(width, height);
    std::vector<voice::SPitchFrame> frames;
    long index = 0;
    for (; index < long(4 * kFrameRate); ++index)
        frames.push_back(SungFrame(index, 220.0));
    line.AddFrames(frames);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    line.render(&image);
    double total = 0, wall = 0;
    for (auto _ : state) {
        frames.clear();
        // Leaping an octave each time makes the view, and so the grid, move every redraw.
        const double hz = regrid && state.iterations() % 2 ? 880.0 : 220.0;
        for (int i = 0; i < kFramesPerRedraw; ++i)
            frames.push_back(SungFrame(index++, hz));
        const Clock::time_point start = Clock::now();
        const double threadStart = ThreadSeconds();
        line.AddFrames(frames);
        line.render(&image);
        const double seconds = ThreadSeconds() - threadStart;
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(image.constBits());
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double ms = total * 1000.0 / double(state.iterations());
    state.counters["ms_per_frame"] = ms;
    state.counters["target_ms"] = kTargetMs;
    Means()[name] = {ms, wall * 1000.0 / double(state.iterations())};
}

void BM_PitchLineStrip(benchmark::State& state) {
    Redraws(state, "strip 579x144", 579, 144, false);
}
BENCHMARK(BM_PitchLineStrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PitchLineFullHD(benchmark::State& state) {
    Redraws(state, "full HD width 1920x240", 1920, 240, false);
}
BENCHMARK(BM_PitchLineFullHD)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The worst case: the grid drawn afresh for every frame.
void BM_PitchLineRegridEachFrame(benchmark::State& state) {
    Redraws(state, "grid redrawn each frame", 579, 144, true);
}
BENCHMARK(BM_PitchLineRegridEachFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nPitch line, one redraw with 4 s of frames at 100 frames/s in view "
                "(GUI-thread time, target under %.0f ms):\n",
                kTargetMs);
    for (const auto& [name, mean] : Means())
        std::printf("  %-24s %7.3f ms a frame on the GUI thread (%7.3f ms wall clock)  %s\n",
                    name.c_str(), mean.threadMs, mean.wallMs,
                    mean.threadMs < kTargetMs ? "within target" : "OVER TARGET");
    return 0;
}
