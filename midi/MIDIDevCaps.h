#pragma once
// What a device tells about itself: its display name.

#include <string>

namespace midi {

struct SMIDIDevCaps {
    std::string name;
};

} // namespace midi
