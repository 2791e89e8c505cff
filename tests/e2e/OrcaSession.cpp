/*
 * Drives the real program by keys sent through xdotool and checks what Orca speaks on the test's
 * own desktop. SetUp needs the JACK server ready, then starts the desktop and the learner's ear.
 * StartProgram must run before Type, since it sets the window id that Type focuses. Hear,
 * HearAcross and PressUntil share m_heard, the index of the first spoken line not yet consumed, so
 * each wait looks only at speech after the last match.
 */
#include "tests/e2e/OrcaSession.h"

#include "tests/e2e/Outside.h"

#include <cstdlib>
#include <iostream>
#include <regex>

using namespace std::chrono_literals;

COrcaSession::COrcaSession(const std::string& homePrefix) : m_home(homePrefix) {}

void COrcaSession::SetUp() {
    ASSERT_TRUE(m_jack.IsReady()) << m_jack.Error();
    const std::string failed = m_desktop.Start();
    ASSERT_TRUE(failed.empty()) << failed;
    // Also a port beside the program's for the MIDI Devices dialog to list.
    m_learner.Start({HARMOVO_LEARNER, "--ear"}, CChildProcess::ForTest(LearnerLog().string()));
    // The ear writes ready to its log once it runs; if that word is missing after 30 seconds,
    // setup fails and shows the log.
    ASSERT_TRUE(e2e::WaitFor(
        [&] { return e2e::ReadFile(LearnerLog()).find("ready") != std::string::npos; }, 30s))
        << e2e::ReadFile(LearnerLog());
}

void COrcaSession::TearDown() {
    if (HasFailure() || std::getenv("HARMOVO_ORCA_TRANSCRIPT") != nullptr)
        std::cout << "Orca spoke:\n" << m_desktop.Transcript() << std::flush;
    // Orca's whole debug file, for a look at why it said what it said.
    if (const char* copy = std::getenv("HARMOVO_ORCA_DEBUG_COPY"))
        std::filesystem::copy_file(m_desktop.DebugFile(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
    m_app.End();
    m_learner.End();
}

void COrcaSession::StartProgram(const std::vector<std::pair<std::string, std::string>>& settings) {
    m_home.WriteHarmovoSettings(settings);
    m_app.Start({HARMOVO_EXECUTABLE},
                CChildProcess::ForTest((m_home.Path() / "harmovo.log").string()));
    ASSERT_TRUE(e2e::WaitFor(
        [&] {
            // Keeps the first visible window whose title starts with Harmovo, retrying every 100
            // ms until one shows.
            e2e::Shell("xdotool search --onlyvisible --name '^Harmovo' 2>/dev/null | head -1",
                       &m_window);
            return !m_window.empty();
        },
        60s))
        << e2e::ReadFile(m_home.Path() / "harmovo.log");
    e2e::Shell("xdotool windowactivate --sync " + m_window + " >/dev/null 2>&1");
}

void COrcaSession::Type(const std::string& keys) {
    e2e::Shell("xdotool windowfocus --sync " + m_window + " key --delay 150 " + keys +
               " >/dev/null 2>&1");
}

void COrcaSession::Press(const std::string& keys) {
    e2e::Shell("xdotool key --delay 150 " + keys + " >/dev/null 2>&1");
}

bool COrcaSession::Hear(const std::string& regex) {
    const int at = m_desktop.AwaitSpoken(regex, m_heard, kDeadline);
    if (at < 0) {
        ADD_FAILURE() << "Orca did not speak /" << regex << "/ after line " << m_heard
                      << "; since then it spoke:\n"
                      << m_desktop.Transcript(m_heard);
        return false;
    }
    // Moving past the matched line stops a later Hear from matching the same utterance again.
    m_heard = static_cast<std::size_t>(at) + 1;
    return true;
}

bool COrcaSession::HearAcross(const std::string& regex, std::chrono::seconds deadline) {
    const std::regex pattern(regex);
    std::size_t end = 0;
    const bool heard = e2e::WaitFor(
        [&] {
            const std::vector<std::string> spoken = m_desktop.Spoken();
            std::string joined;
            std::vector<std::size_t> lineEnds;
            // lineEnds holds the offset just after each line's trailing blank: for "Menu" and
            // "File", joined is "Menu File " and lineEnds is {5, 10}.
            for (std::size_t i = m_heard; i < spoken.size(); ++i) {
                joined += spoken[i] + " ";
                lineEnds.push_back(joined.size());
            }
            std::smatch match;
            if (!std::regex_search(joined, match, pattern))
                return false;
            const std::size_t matchEnd = std::size_t(match.position(0) + match.length(0));
            std::size_t line = 0;
            while (line + 1 < lineEnds.size() && lineEnds[line] < matchEnd)
                ++line;
            end = m_heard + line + 1;
            return true;
        },
        deadline);
    if (!heard) {
        // Only the default deadline records a failure, so PressUntil's 20-second attempts can miss
        // silently and retry.
        if (deadline == kDeadline)
            ADD_FAILURE() << "Orca did not speak /" << regex << "/ after line " << m_heard
                          << "; since then it spoke:\n"
                          << m_desktop.Transcript(m_heard);
        return false;
    }
    m_heard = end;
    return true;
}

bool COrcaSession::PressUntil(const std::string& keys, const std::string& regex, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        Press(keys);
        if (HearAcross(regex, 20s))
            return true;
    }
    // Reached only when every attempt missed; with attempts of zero or less, it fails at once
    // without pressing.
    ADD_FAILURE() << keys << " never made Orca speak /" << regex << "/:\n"
                  << m_desktop.Transcript(m_heard);
    return false;
}
