#pragma once
// The options both outside benchmarks take for Harmovo on a JACK server of their own: the
// executable, the server's period and rate, Harmovo's port names, and the level that counts
// as sound.

#include "CommandLine.h"

namespace bench {

void DeclareHarmovoOnJack(CCommandLine& options, const std::string& executable);

// What to say when Harmovo's ports are not where the options say.
inline constexpr const char* kHarmovoPortHint =
    "Harmovo's port names are options: --harmovo-in, --harmovo-left, --harmovo-right";

} // namespace bench
