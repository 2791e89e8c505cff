#pragma once
// The capture devices a learner can choose, by name: the desktop sound server's sources first,
// then JACK's capture ports, and the one to open for a stored name. "Off" is no device.

#include "Microphone.h"

#include <memory>
#include <string>
#include <vector>

namespace capture {

class CMicrophoneList {
public:
    static constexpr const char* kOff = "Off";

    // Every capture device present now; either system may be absent.
    static std::vector<std::string> Names();
    // Opens the named device, asking the sound server first and JACK after. Raises
    // CCaptureException (with the reason in words) when neither has it or it refuses.
    static std::unique_ptr<CMicrophone> Open(const std::string& name);
};

} // namespace capture
