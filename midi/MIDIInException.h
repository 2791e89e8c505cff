#pragma once
// A MIDI input operation failed; what() is the text of the failure, for the learner.

#include <exception>
#include <string>
#include <utility>

namespace midi {

class CMIDIInException : public std::exception {
public:
    explicit CMIDIInException(std::string text) : m_text(std::move(text)) {}
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    std::string m_text;
};

} // namespace midi
