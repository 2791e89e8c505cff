#pragma once
// A MIDI output operation failed; what() is the text of the failure, for the learner.

#include <exception>
#include <string>
#include <utility>

namespace midi {

class CMIDIOutException : public std::exception {
public:
    explicit CMIDIOutException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

} // namespace midi
