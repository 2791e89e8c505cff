#pragma once
// A test of the real program with Orca speaking it: a desktop of the test's own with Orca on it
// (COrcaDesktop), the JACK server, and the learner's ear (a JACK client of the test's that
// hears what the program plays and plays nothing). The program is started with the settings
// a test gives and driven by keys only; what Orca decided to speak is awaited step by step.

#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/PrivateHome.h"
#include "tests/e2e/OrcaDesktop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class COrcaSession : public ::testing::Test {
protected:
    // Generous: Orca lags on a loaded machine, and a question takes seconds to sound.
    static constexpr std::chrono::seconds kDeadline{120};

    // The home's folder is named after homePrefix.
    explicit COrcaSession(const std::string& homePrefix);

    void SetUp() override;
    // Prints what Orca spoke on failure, or when asked for (HARMOVO_ORCA_TRANSCRIPT=1).
    void TearDown() override;

    // The program with these settings, its window focused once it shows.
    void StartProgram(const std::vector<std::pair<std::string, std::string>>& settings);
    // Keys as the learner types them (xdotool's names), one at a time, to the program's
    // main window (focused first).
    void Type(const std::string& keys);
    // The same keys to whichever window has the keyboard (a dialog's).
    void Press(const std::string& keys);

    // Waits for Orca to speak a line matching regex after the last line heard; that line is
    // then the last heard. A failure, and false, after the deadline.
    bool Hear(const std::string& regex);
    // Waits until what Orca spoke after the last line heard, its lines joined by blanks,
    // matches regex; the line where the match ends is then the last heard. False after the
    // deadline, a failure too when the deadline is the default one.
    bool HearAcross(const std::string& regex, std::chrono::seconds deadline = kDeadline);
    // Presses keys (a menu's, say) until Orca speaks regex: as it starts, the program may still
    // be settling its focus, which closes a menu just opened.
    bool PressUntil(const std::string& keys, const std::string& regex, int attempts);

    std::filesystem::path LearnerLog() const { return m_home.Path() / "learner.log"; }

    CJackServer m_jack;
    CPrivateHome m_home;
    COrcaDesktop m_desktop{m_home};
    CChildProcess m_learner;
    CChildProcess m_app;
    std::string m_window;
    std::size_t m_heard = 0; // lines spoken before it are heard
};
