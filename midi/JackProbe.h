#pragma once
// Quiet questions to JACK: whether a server runs, asked without starting one and without
// libjack's messages on stderr.

namespace midi {

class CJackProbe {
public:
    // Makes sure no JACK client of this process ever starts a server, and keeps libjack's
    // error and info messages off stderr. Idempotent; call before any JACK client is made.
    static void PrepareEnvironment();
    static bool IsServerRunning();
};

} // namespace midi
