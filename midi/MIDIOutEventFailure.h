#pragma once
// The device's signalling event could not be made.

#include <exception>

namespace midi {

class CMIDIOutEventFailure : public std::exception {
public:
    const char* what() const noexcept override {
        return "Unable to create a signalling event for CMIDIOutDevice object.";
    }
};

} // namespace midi
