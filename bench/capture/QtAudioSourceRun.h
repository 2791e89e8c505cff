#pragma once
// Qt Multimedia's QAudioSource on the benchmark's PulseAudio server, for the comparison.

#include "CaptureRun.h"

namespace bench {

// Lists, captures, measures and kills the server; prints the figures.
void RunQtAudioSource(CPulseServer& server, std::chrono::seconds duration);

} // namespace bench
