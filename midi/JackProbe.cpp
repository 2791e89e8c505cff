#include "JackProbe.h"

#include <jack/jack.h>

#include <cstdlib>
#include <mutex>

namespace midi {

namespace {

void Quiet(const char*) {}

} // namespace

void CJackProbe::PrepareEnvironment() {
    static std::once_flag once;
    std::call_once(once, [] {
        // libjack would otherwise spend seconds trying to start a server of its own.
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        jack_set_error_function(Quiet);
        jack_set_info_function(Quiet);
    });
}

bool CJackProbe::IsServerRunning() {
    PrepareEnvironment();
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Harmovo Probe", JackNoStartServer, &status);
    if (client == nullptr)
        return false;
    jack_client_close(client);
    return true;
}

} // namespace midi
