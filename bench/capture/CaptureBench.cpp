// Measures the capture libraries on a PulseAudio server of the benchmark's own whose
// microphone is a FIFO: the block sizes delivered, the delay from a click written into the
// FIFO to its first sample in our callback, this process's CPU while capturing silence, the
// device names listed and what a killed server does to a capturing stream.
//   harmovo_bench_capture [seconds per library, default 8]

#include "CaptureRun.h"
#include "capture/PulseMicrophone.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#ifdef HARMOVO_BENCH_QT_MULTIMEDIA
#include "QtAudioSourceRun.h"
#endif

namespace {

void RunRtAudio(CPulseServer& server, std::chrono::seconds duration) {
    bench::CCaptureRun run;
    const auto names = capture::CPulseMicrophone::ListNames();
    {
        capture::CPulseMicrophone microphone(server.SourceName());
        microphone.Start([&run](const float* s, std::size_t n) { run.Block(s, n); },
                         [&run](const std::string& reason) { run.Lost(reason); });
        run.Measure(server, duration);
        run.KillServer(server);
        microphone.Stop();
    }
    run.Print("RtAudio 5.2 (PulseAudio API), through capture::CPulseMicrophone", names);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::chrono::seconds duration(argc > 1 ? std::atoi(argv[1]) : 8);
    std::system("uptime");
    {
        CPulseServer server;
        if (!server.IsReady()) {
            std::fprintf(stderr, "PulseAudio: %s\n", server.Error().c_str());
            return 1;
        }
        RunRtAudio(server, duration);
    }
#ifdef HARMOVO_BENCH_QT_MULTIMEDIA
    {
        CPulseServer server;
        if (!server.IsReady()) {
            std::fprintf(stderr, "PulseAudio: %s\n", server.Error().c_str());
            return 1;
        }
        bench::RunQtAudioSource(server, duration);
    }
#else
    std::printf("\n(Qt Multimedia not installed: QAudioSource not measured)\n");
#endif
    std::system("uptime");
    return 0;
}
