#pragma once
// A desktop of a test's own with Orca, the screen reader, on it: a virtual X server with a
// small window manager, a private D-Bus session with the accessibility bus on, speech-dispatcher
// speaking to a null sound device, and Orca writing what it decides to speak to a debug file.
// What Orca spoke is read back from that file's speech lines; every wait polls it against a
// generous deadline, so a loaded machine makes the test slow, never wrong.

#include "support/ChildProcess.h"
#include "support/PrivateHome.h"
#include "support/VirtualDisplay.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

class COrcaDesktop {
public:
    // Lives in home (which it enters). Start() brings it up; failures come back as text.
    explicit COrcaDesktop(const CPrivateHome& home);
    ~COrcaDesktop();
    COrcaDesktop(const COrcaDesktop&) = delete;
    COrcaDesktop& operator=(const COrcaDesktop&) = delete;

    // Empty when Orca runs and has said it is on; otherwise what failed.
    std::string Start();

    // Every line Orca spoke so far, in order (the words only).
    std::vector<std::string> Spoken() const;
    // Every text Orca sent to the speech server so far, in order, as the synthesizer got it:
    // after Orca turned punctuation into words (an ellipsis into "dot dot dot", say).
    std::vector<std::string> SentToSpeech() const;
    // Waits until a line spoken at index from or later matches regex (a search, not a full
    // match); returns its index, or -1 after the deadline.
    int AwaitSpoken(const std::string& regex, std::size_t from,
                    std::chrono::seconds deadline) const;
    // The lines spoken from index from on, one a line, for a failure's message.
    std::string Transcript(std::size_t from = 0) const;
    std::filesystem::path DebugFile() const { return m_debugFile; }

private:
    const CPrivateHome& m_home;
    std::filesystem::path m_debugFile;
    std::optional<CVirtualDisplay> m_xvfb;
    pid_t m_sessionBus = -1;
    CChildProcess m_a11yBus;
    CChildProcess m_windowManager;
    CChildProcess m_speech;
    CChildProcess m_orca;
};
