// The real application as a screen reader user meets it: a private D-Bus session with the
// accessibility bus on it, the screen reader's switch turned on (as Orca does), the program
// under a virtual X server with MIDI on a JACK server of the test's own. A small Python helper
// (pyatspi) reads the accessibility tree, works the links and lists, and records what the
// program announces; the test types as the learner would (the program's keys, through xdotool).
#include "quiz/Score.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/PrivateHome.h"
#include "support/VirtualDisplay.h"
#include "tests/e2e/Outside.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Generous: a question takes seconds to sound, and the machine may be loaded.
constexpr int kQuestionSeconds = 90;
constexpr int kStepSeconds = 30;

// Runs a shell command; its output (stdout and stderr, without the final newline) goes to
// output. True when it exited with 0.
bool Shell(const std::string& command, std::string* output = nullptr) {
    return e2e::Shell(command + " 2>&1", output);
}

std::string Quoted(const std::string& word) {
    return "'" + word + "'";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using e2e::ReadFile;
using e2e::WaitFor;

class ScreenReaderEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with these stored settings and waits until the accessibility tree
    // has it and the announcements are being recorded.
    void StartProgram(const std::vector<std::pair<std::string, std::string>>& settings);
    // Runs the accessibility helper; its printout goes to output. True when it succeeded.
    bool Helper(const std::string& arguments, std::string* output = nullptr) {
        return Shell("/usr/bin/python3 " HARMOVO_ATSPI_HELPER " " + arguments, output);
    }
    // The text a screen reader reads in the object called name.
    std::string Read(const std::string& name) {
        std::string text;
        EXPECT_TRUE(Helper("read " + Quoted(name), &text)) << text;
        return text;
    }
    // Waits until the status reads a text matching regex; returns it ("" on time-out).
    std::string AwaitStatus(const std::string& regex, int seconds) {
        std::string text;
        if (!Helper("wait Status " + Quoted(regex) + " " + std::to_string(seconds), &text)) {
            ADD_FAILURE() << text << "\nprogram output:\n" << ReadFile(ProgramLog());
            return "";
        }
        return text;
    }
    // Keys as the learner types them in the program's window (xdotool's names).
    void Type(const std::string& keys) {
        Shell("xdotool windowfocus --sync " + m_window + " key --delay 100 " + keys);
    }
    // What the program announced, in order (the words a screen reader speaks).
    std::vector<std::string> Announcements();
    std::string Log() { return ReadFile(m_listenLog); }
    fs::path ProgramLog() const { return m_home.Path() / "harmovo.log"; }

    CJackServer m_jack;
    CPrivateHome m_home{"harmovo-a11y"};
    fs::path m_listenLog;
    std::string m_window;
    pid_t m_sessionBus = -1;
    std::optional<CVirtualDisplay> m_xvfb;
    CChildProcess m_a11yBus;
    CChildProcess m_listener;
    CChildProcess m_learner;
    CChildProcess m_app;
};

void ScreenReaderEndToEndTest::SetUp() {
    ASSERT_TRUE(m_jack.IsReady()) << m_jack.Error();
    m_home.Enter();
    ::unsetenv("QT_QPA_PLATFORM"); // the real window on the X server
    // Qt turns its bridge on by itself when a screen reader says it runs; nothing forces it.
    ::unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    ::unsetenv("AT_SPI_BUS_ADDRESS");

    m_xvfb.emplace((m_home.Path() / "xvfb.log").string(), "1024x768x24", false);
    ::setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
    ASSERT_TRUE(WaitFor([] { return Shell("xdpyinfo >/dev/null"); }, 20s))
        << "Xvfb did not start (install the package xvfb)";

    // A session bus of our own: its address and process id, one a line.
    std::string session;
    ASSERT_TRUE(Shell("dbus-daemon --session --fork --print-address=1 --print-pid=1", &session))
        << session << "\n(install the package dbus-daemon)";
    const std::vector<std::string> lines = Lines(session);
    ASSERT_EQ(lines.size(), 2u) << session;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", lines[0].c_str(), 1);
    m_sessionBus = static_cast<pid_t>(std::stol(lines[1]));

    // The accessibility bus (the registry starts on it when first asked), then the switch a
    // screen reader turns on when it starts.
    m_a11yBus.Start({"/usr/libexec/at-spi-bus-launcher", "--launch-immediately"},
                    CChildProcess::ForTest());
    const std::string bus = "dbus-send --session --print-reply --dest=org.a11y.Bus "
                            "/org/a11y/bus ";
    ASSERT_TRUE(WaitFor([&] { return Shell(bus + "org.a11y.Bus.GetAddress >/dev/null"); }, 20s))
        << "no accessibility bus (install the package at-spi2-core)";
    std::string said;
    ASSERT_TRUE(Shell(bus + "org.freedesktop.DBus.Properties.Set string:org.a11y.Status "
                            "string:ScreenReaderEnabled variant:boolean:true",
                      &said))
        << said;
}

void ScreenReaderEndToEndTest::TearDown() {
    for (CChildProcess* child : {&m_app, &m_listener, &m_learner, &m_a11yBus})
        child->End();
    m_xvfb.reset();
    if (m_sessionBus > 0)
        ::kill(m_sessionBus, SIGTERM);
}

void ScreenReaderEndToEndTest::StartProgram(
    const std::vector<std::pair<std::string, std::string>>& settings) {
    m_home.WriteHarmovoSettings(settings);
    m_app.Start({HARMOVO_EXECUTABLE}, CChildProcess::ForTest(ProgramLog().string()));
    ASSERT_GT(m_app.Pid(), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            Shell("xdotool search --onlyvisible --name '^Harmovo' | head -1", &m_window);
            return !m_window.empty();
        },
        30s))
        << "no window; program output:\n"
        << ReadFile(ProgramLog());

    // The helper waits for the program on the accessibility bus before it listens.
    m_listenLog = m_home.Path() / "heard.log";
    m_listener.Start({"/usr/bin/python3", HARMOVO_ATSPI_HELPER, "listen", m_listenLog.string()},
                     CChildProcess::ForTest((m_home.Path() / "listener.out").string()));
    ASSERT_TRUE(WaitFor([&] { return Log().find("listening") != std::string::npos; }, 60s))
        << ReadFile(m_home.Path() / "listener.out") << "\nprogram output:\n"
        << ReadFile(ProgramLog());
}

std::vector<std::string> ScreenReaderEndToEndTest::Announcements() {
    std::vector<std::string> spoken;
    for (const std::string& line : Lines(Log()))
        if (line.rfind("announce\tStatus\t", 0) == 0)
            spoken.push_back(line.substr(16));
    return spoken;
}

// A percentage as speech gets it: two decimals at most, no trailing zeros.
std::string SpokenPercent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", fraction * 100);
    std::string spoken = text;
    while (spoken.back() == '0')
        spoken.pop_back();
    if (spoken.back() == '.')
        spoken.pop_back();
    return spoken;
}

// The score as the Results region reads it, in words.
std::string SpokenScore(int score, int questions, double accuracy, double efficiency) {
    return "Score " + std::to_string(score) + " of " + std::to_string(questions) +
           ". Accuracy " + SpokenPercent(accuracy) + ". Efficiency " + SpokenPercent(efficiency) +
           ".";
}

// The short verdict spoken first: "Right. Score 1 of 36."
std::string SpokenVerdict(const std::string& status, int score, int questions) {
    return std::string(status == "Right Answer." ? "Right." : "Wrong.") + " Score " +
           std::to_string(score) + " of " + std::to_string(questions) + ".";
}

} // namespace

// A question of a note level, answered on a MIDI keyboard by the simulated learner and
// submitted through the Submit link's accessible action; the verdict and the score are read in
// the tree, and what was announced is what a screen reader would have spoken.
TEST_F(ScreenReaderEndToEndTest, AScreenReaderUserAnswersANoteQuestion) {
    const fs::path learnerLog = m_home.Path() / "learner.log";
    m_learner.Start({HARMOVO_LEARNER}, CChildProcess::ForTest(learnerLog.string()));
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(learnerLog).find("ready") != std::string::npos; }, 20s))
        << ReadFile(learnerLog);
    // Output 1 is the learner's ear, input 0 its keyboard.
    StartProgram({{"OutputDevice", "1"}, {"InputDevice", "0"}});
    if (HasFatalFailure())
        return;

    std::string tree;
    ASSERT_TRUE(Helper("tree", &tree)) << tree;
    for (const char* expected :
         {"frame|Harmovo|", "notification|Status|- No active QA Session in progress -|",
          "panel|Question|Question|", "label|Answer|No notes|", "label|Results|-|",
          "label|Messages|Use the Piano below", "combo box|Acoustic Grand Piano|",
          "radio button|Single Note - Mid Octave|"})
        EXPECT_NE(tree.find(expected), std::string::npos) << expected << "\n" << tree;

    Type("ctrl+t"); // Test | Start
    AwaitStatus("Submit the Answer\\.\\.", kQuestionSeconds);
    EXPECT_EQ(Read("Question"), "Question 1/36");
    EXPECT_NE(Read("Answer"), "No notes") << "the learner's note is read as the answer";

    std::string pressed;
    ASSERT_TRUE(Helper("press Submit " + std::to_string(kStepSeconds), &pressed)) << pressed;
    EXPECT_EQ(AwaitStatus("(Right|Wrong) Answer\\.", kStepSeconds), "Right Answer.");
    EXPECT_EQ(Read("Results"), SpokenScore(1, 36, 1.0, 1.0));
    const std::string verdict = SpokenVerdict("Right Answer.", 1, 36);
    EXPECT_NE(Read("Messages").find("Press Enter when ready to goto next question.."),
              std::string::npos);

    // Spoken without the focus moving: the learner's turn at most once (the learner may have
    // answered before it was due), then the verdict with the score. The blink is never read.
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto spoken = Announcements();
            return !spoken.empty() && spoken.back() == verdict;
        },
        std::chrono::seconds(kStepSeconds)))
        << Log();
    const std::vector<std::string> spoken = Announcements();
    EXPECT_LE(std::count(spoken.begin(), spoken.end(), "Awaiting Answer."), 1) << Log();
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), verdict), 1) << Log();
    EXPECT_EQ(Log().find("text\tStatus\t\n"), std::string::npos) << "a blank was read:\n" << Log();
}

// The Scale / Raga level in Carnatic mode: the learner hears the raga, opens the list through
// its accessible action, chooses with the keys and submits with Enter, until the verdict is
// right (the quiz asks the first three ragas, so three choices at most). Every verdict and
// score read in the tree is the one those choices earn.
TEST_F(ScreenReaderEndToEndTest, AScreenReaderUserAnswersARagaQuestion) {
    StartProgram({{"Mode", "0"}, {"QALevel", "4"}});
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Read("Scale or Raga"), "Scale or Raga") << "nothing chosen yet";

    Type("ctrl+t");
    EXPECT_EQ(AwaitStatus("Awaiting Answer\\.", kQuestionSeconds), "Awaiting Answer.");
    EXPECT_EQ(Read("Question"), "Question 1/12");

    const std::string ragas[] = {"Kanakangi", "Shankarabharanam", "Kalyani"};
    std::vector<std::string> expected{"Awaiting Answer."};
    std::string verdict;
    int wrong = 0;
    for (; wrong < 3; ++wrong) {
        SCOPED_TRACE(ragas[wrong]);
        ASSERT_TRUE(Helper("open 'Scale or Raga'"));
        Shell("xdotool key --delay 150 Home " +
              std::string(wrong == 0   ? ""
                          : wrong == 1 ? "Down "
                                       : "Down Down ") +
              "Return");
        AwaitStatus("Submit the Answer\\.\\.", kStepSeconds);
        EXPECT_EQ(Read("Scale or Raga"), ragas[wrong]) << "the list reads the choice";

        Type("Return");
        verdict = AwaitStatus("(Right|Wrong) Answer\\.", kStepSeconds);
        const int right = verdict == "Right Answer." ? 1 : 0;
        EXPECT_EQ(Read("Results"),
                  SpokenScore(right, 12, quiz::ScoreFactor(wrong),
                              quiz::EfficiencyEntry(static_cast<unsigned>(wrong) + 1, 1, 0)));
        expected.push_back(SpokenVerdict(verdict, right, 12));
        if (verdict != "Wrong Answer.")
            break;
        // Enter retries: the raga sounds again and the choice is kept.
        Type("Return");
        AwaitStatus("Submit the Answer\\.\\.", kQuestionSeconds);
        expected.push_back("Submit the Answer..");
    }
    ASSERT_EQ(verdict, "Right Answer.") << "one of the first three ragas is asked";
    ASSERT_TRUE(WaitFor([&] { return Announcements().size() >= expected.size(); },
                        std::chrono::seconds(kStepSeconds)))
        << Log();
    EXPECT_EQ(Announcements(), expected) << Log();
}
