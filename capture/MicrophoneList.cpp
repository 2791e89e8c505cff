/*
 * Gathers the names from both sound systems and opens by name. Both lists are read again on every
 * call, so the result reflects the devices present at that moment. A name that both systems list
 * opens through the sound server, never through JACK.
 */
#include "MicrophoneList.h"

#include "CaptureException.h"
#include "JackMicrophone.h"
#include "PulseMicrophone.h"
#include "midi/JackProbe.h"

#include <algorithm>

namespace capture {

namespace {

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// JACK is asked only while a server runs: our client is not made for nothing.
std::vector<std::string> JackNames() {
    return midi::CJackProbe::IsServerRunning() ? CJackMicrophone::ListNames()
                                               : std::vector<std::string>{};
}

} // namespace

std::vector<std::string> CMicrophoneList::Names() {
    auto names = CPulseMicrophone::ListNames();
    // A JACK name that is already in the sound server's list is skipped, so each name appears
    // once, in the sound server's order followed by JACK's.
    for (const std::string& name : JackNames()) {
        if (!Has(names, name))
            names.push_back(name);
    }
    return names;
}

std::unique_ptr<CMicrophone> CMicrophoneList::Open(const std::string& name) {
    // The sound server is asked first, so a name that both systems list is opened through it.
    if (Has(CPulseMicrophone::ListNames(), name))
        return std::make_unique<CPulseMicrophone>(name);
    if (Has(JackNames(), name))
        return std::make_unique<CJackMicrophone>(name);
    throw CCaptureException("The microphone \"" + name + "\" is not there.");
}

} // namespace capture
