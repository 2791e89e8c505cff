#pragma once
// A capture device that cannot be opened or started; the text says why, in the learner's words.

#include <stdexcept>
#include <string>

namespace capture {

class CCaptureException : public std::runtime_error {
public:
    explicit CCaptureException(const std::string& what) : std::runtime_error(what) {}
};

} // namespace capture
