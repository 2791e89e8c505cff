#pragma once
// The options both outside benchmarks take for Harmovo on a JACK server of their own: the
// executable, the server's period and rate, Harmovo's port names, and the level that counts
// as sound.

#include "CommandLine.h"

namespace bench {

void DeclareHarmovoOnJack(CCommandLine& options, const std::string& executable);

} // namespace bench
