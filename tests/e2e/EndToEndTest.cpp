// The real application under a virtual X server, with MIDI on a JACK server of the test's own:
// a simulated learner hears the question on our MIDI output and plays it back into our MIDI
// input; the test presses Enter as a learner would and reads the verdict from the window's
// caption and the score from the settings the window saves when it closes.
#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/PrivateHome.h"
#include "support/VirtualDisplay.h"
#include "tests/e2e/Outside.h"
#include "tests/record/RecordReader.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>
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

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using e2e::Output;
using e2e::ReadFile;
using e2e::WaitFor;

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home.Enter();
        ::unsetenv("QT_QPA_PLATFORM"); // the real window on the X server
        m_xvfb.emplace((m_home.Path() / "xvfb.log").string(), "1024x768x24", false);
        ::setenv("DISPLAY", m_xvfb->Name().c_str(), 1);
    }
    void TearDown() override {
        m_app.End();
        m_learner.End();
        m_xvfb.reset();
    }

    bool DisplayReady() {
        return WaitFor([] { return std::system("xdpyinfo >/dev/null 2>&1") == 0; }, 20s);
    }
    std::string Caption() { return Output("xdotool getwindowname " + m_window + " 2>/dev/null"); }
    void Click(int x, int y) {
        std::system(("xdotool mousemove --window " + m_window + " " + std::to_string(x) + " " +
                     std::to_string(y) + " click 1")
                        .c_str());
        std::this_thread::sleep_for(300ms);
    }
    // Starts with Test | Start, or with Test | Drill Weak Notes when drill is true.
    void AnswerTheFirstQuestionOnAMIDIKeyboard(bool drill = false);
    bool ExitsNormally();
    std::string Settings();
    // The rows of a query on the program's learning record.
    Rows Record(const QString& sql);

    std::string Log() const { return (m_home.Path() / "harmovo.log").string(); }

    CJackServer m_jack;
    CPrivateHome m_home{"harmovo-e2e"};
    std::optional<CVirtualDisplay> m_xvfb;
    std::string m_window;
    fs::path m_learnerLog;
    CChildProcess m_learner;
    CChildProcess m_app;
};

// The learner answers question 1 right on a MIDI keyboard: the learner simulator hears the
// question on our MIDI output and plays it back on our MIDI input; the test presses Enter.
void EndToEndTest::AnswerTheFirstQuestionOnAMIDIKeyboard(bool drill) {
    ASSERT_TRUE(m_jack.IsReady()) << m_jack.Error();
    ASSERT_TRUE(DisplayReady()) << "Xvfb did not start (install the package xvfb)";

    m_learnerLog = m_home.Path() / "learner.log";
    m_learner.Start({HARMOVO_LEARNER}, CChildProcess::ForTest(m_learnerLog.string()));
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(m_learnerLog).find("ready") != std::string::npos; }, 20s))
        << ReadFile(m_learnerLog);

    // Output 0 is the built-in synthesizer; 1 is the learner's ear, input 0 its keyboard.
    m_home.WriteHarmovoSettings({{"OutputDevice", "1"}, {"InputDevice", "0"}});
    m_app.Start({HARMOVO_EXECUTABLE}, CChildProcess::ForTest(Log()));
    ASSERT_GT(m_app.Pid(), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            m_window =
                Output("xdotool search --onlyvisible --name '^Harmovo' 2>/dev/null | head -1");
            return !m_window.empty();
        },
        30s))
        << "no window; application output:\n"
        << ReadFile(Log());
    // The first tick may already have put the idle status after the name.
    const std::string caption = Caption();
    EXPECT_TRUE(caption == "Harmovo" || caption.rfind("Harmovo: ", 0) == 0) << caption;

    // Test | Start (the window has no manager here, so it sits at the screen's corner), or the
    // menu's second command, Drill Weak Notes, chosen with the arrow keys.
    Click(56, 8);
    if (drill)
        std::system("xdotool key --delay 200 Down Down Return");
    else
        Click(83, 30);
    ASSERT_TRUE(WaitFor([&] { return Caption() == "Harmovo:   Submit the Answer.."; }, 30s))
        << "caption: " << Caption() << "\nlearner:\n"
        << ReadFile(m_learnerLog);

    std::system(("xdotool windowfocus --sync " + m_window + " key Return").c_str());
    ASSERT_TRUE(WaitFor([&] { return Caption() == "Harmovo: Right Answer..."; }, 20s))
        << "caption: " << Caption();
}

// File | Exit; true when the application then ended normally, with status 0.
bool EndToEndTest::ExitsNormally() {
    Click(20, 8);
    Click(35, 30);
    const bool ended = WaitFor([&] { return !m_app.IsRunning(); }, 20s);
    const int status = m_app.ExitStatus();
    m_app.End();
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Rows EndToEndTest::Record(const QString& sql) {
    // Qt SQL loads its driver through an application object.
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    const QCoreApplication reader(argc, argv);
    return ReadRows(QString::fromStdString(m_home.RecordFile().string()), sql);
}

std::string EndToEndTest::Settings() {
    return ReadFile(m_home.SettingsFile());
}

} // namespace

TEST_F(EndToEndTest, ALearnerOnAMIDIKeyboardAnswersTheFirstQuestionRight) {
    AnswerTheFirstQuestionOnAMIDIKeyboard();
    if (HasFatalFailure())
        return;
    // File | Exit saves the score of the quiz.
    ASSERT_TRUE(ExitsNormally());
    EXPECT_NE(Settings().find("Score=Score: 1/36  Accuracy: 100.00  Efficiency: 100.00"),
              std::string::npos)
        << Settings();
}

// The JACK server stops under the quiz's MIDI output and input: one box says so, the learner
// plays on, and File | Exit ends the program normally with the score and every setting saved.
// The program is killed (SIGKILL) right after the learner's first answer was judged: the
// learning record holds the quiz, the question and the answer, and the settings file is as
// it was.
TEST_F(EndToEndTest, AProgramKilledMidQuizKeepsTheAnswersRecorded) {
    AnswerTheFirstQuestionOnAMIDIKeyboard();
    if (HasFatalFailure())
        return;
    const std::string settings = Settings();
    // The answer is written on the record's own thread, a moment after the verdict shows:
    // killed once it is in the file.
    ASSERT_TRUE(
        WaitFor([&] { return Record("SELECT count(*) FROM attempts") == Rows{{"1"}}; }, 20s));
    m_app.Kill();

    EXPECT_EQ(Record("PRAGMA integrity_check"), (Rows{{"ok"}}));
    EXPECT_EQ(Record("SELECT ended_at, level, output_device, score FROM quizzes"),
              (Rows{{"NULL", "0", "Learner In:in", "1"}}));
    EXPECT_EQ(Record("SELECT count(*) FROM questions q JOIN attempts a ON"
                     " a.question_id = q.id WHERE q.number = 1 AND a.attempt = 1 AND"
                     " a.answer = q.notes AND a.right = 1 AND a.seconds >= 0"),
              (Rows{{"1"}}));
    EXPECT_EQ(Settings(), settings);
}

// A drill from Test | Drill Weak Notes is asked and answered as any quiz, and recorded as a
// drill.
TEST_F(EndToEndTest, ALearnerDrillsWeakNotes) {
    AnswerTheFirstQuestionOnAMIDIKeyboard(true);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ExitsNormally());
    EXPECT_NE(Settings().find("Score=Score: 1/24  Accuracy: 100.00  Efficiency: 100.00"),
              std::string::npos)
        << Settings();
    EXPECT_EQ(Record("SELECT drill, questions, score FROM quizzes"), (Rows{{"1", "24", "1"}}));
}

TEST_F(EndToEndTest, TheMIDIServerStoppingMidQuizLosesNothing) {
    AnswerTheFirstQuestionOnAMIDIKeyboard();
    if (HasFatalFailure())
        return;
    m_learner.End();
    m_jack.Stop();

    std::string box;
    ASSERT_TRUE(WaitFor(
        [&] {
            box = Output("xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -1");
            return !box.empty();
        },
        20s))
        << "no box about the lost devices; application output:\n"
        << ReadFile(Log());
    std::system(("xdotool windowfocus --sync " + box + " key Return").c_str());
    ASSERT_TRUE(WaitFor(
        [&] { return Output("xdotool search --onlyvisible --name '^Error$' 2>/dev/null").empty(); },
        20s));

    // The learner plays on: the next question, notes on the computer keyboard, a submit.
    std::system(("xdotool windowfocus --sync " + m_window + " key Return").c_str());
    ASSERT_TRUE(WaitFor([&] { return Caption() == "Harmovo: Awaiting Answer..."; }, 30s))
        << "caption: " << Caption();
    std::system(("xdotool windowfocus --sync " + m_window + " key z x c Return").c_str());

    ASSERT_TRUE(ExitsNormally()) << ReadFile(Log());
    const std::string settings = Settings();
    // Question 2 took three key presses for its one note: (2/3 + 1) / 2, and question 1 was
    // perfect, so the efficiency is their mean whatever the answer was.
    EXPECT_NE(settings.find("Efficiency: 91.67\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("OutputDeviceName=Learner In:in"), std::string::npos) << settings;
    EXPECT_NE(settings.find("InputDeviceName=Learner Out:out"), std::string::npos) << settings;
}

// A learner on a MIDI keyboard answers the first question wrong again and again until the
// retries run out, then presses Compare and hears on its MIDI input its own answer and then
// the question, in that order.
TEST_F(EndToEndTest, ALearnerWhoRanOutOfRetriesHearsTheAnswerThenTheQuestion) {
    ASSERT_TRUE(m_jack.IsReady()) << m_jack.Error();
    ASSERT_TRUE(DisplayReady()) << "Xvfb did not start (install the package xvfb)";
    m_learnerLog = m_home.Path() / "learner.log";
    m_learner.Start({HARMOVO_LEARNER, "--wrong"}, CChildProcess::ForTest(m_learnerLog.string()));
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(m_learnerLog).find("ready") != std::string::npos; }, 20s))
        << ReadFile(m_learnerLog);
    m_home.WriteHarmovoSettings({{"OutputDevice", "1"}, {"InputDevice", "0"}, {"QALevel", "0"}});
    m_app.Start({HARMOVO_EXECUTABLE}, CChildProcess::ForTest(Log()));
    ASSERT_TRUE(WaitFor(
        [&] {
            m_window =
                Output("xdotool search --onlyvisible --name '^Harmovo' 2>/dev/null | head -1");
            return !m_window.empty();
        },
        30s))
        << ReadFile(Log());
    Click(56, 8);
    Click(83, 30);
    const std::string pressEnter = "xdotool windowfocus --sync " + m_window + " key Return";
    // Ten wrong answers: nine retries, then no more.
    for (int answer = 1; answer <= 10; ++answer) {
        ASSERT_TRUE(WaitFor([&] { return Caption() == "Harmovo:   Submit the Answer.."; }, 30s))
            << "answer " << answer << ", caption: " << Caption() << "\nlearner:\n"
            << ReadFile(m_learnerLog);
        std::system(pressEnter.c_str());
        ASSERT_TRUE(WaitFor([&] { return Caption() == "Harmovo: Wrong Answer..."; }, 20s))
            << "caption: " << Caption();
        std::system(pressEnter.c_str());
        if (answer < 10) {
            ASSERT_TRUE(WaitFor([&] { return Caption() != "Harmovo: Wrong Answer..."; }, 20s));
        }
    }
    ASSERT_TRUE(WaitFor([&] { return Caption() == "Harmovo: Run out of Retries"; }, 20s))
        << "caption: " << Caption();

    // The learner's answer was the question's note a semitone up.
    const std::string log = ReadFile(m_learnerLog);
    const std::size_t lastPlayed = log.rfind("played ");
    ASSERT_NE(lastPlayed, std::string::npos) << log;
    const int answer = std::stoi(log.substr(lastPlayed + 7));
    // Past the window in which the learner takes what it hears for the echo of its own notes.
    std::this_thread::sleep_for(1500ms);
    const std::size_t before = ReadFile(m_learnerLog).size();
    std::system(("xdotool windowfocus --sync " + m_window + " key F10").c_str());
    std::string heard;
    ASSERT_TRUE(WaitFor(
        [&] {
            heard = ReadFile(m_learnerLog).substr(before);
            return std::count(heard.begin(), heard.end(), 'h') >= 2;
        },
        20s))
        << "after Compare the learner heard:\n"
        << heard;
    std::istringstream lines(heard);
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_EQ(first, "heard " + std::to_string(answer)) << heard;
    EXPECT_EQ(second, "heard " + std::to_string(answer - 1)) << heard;
    EXPECT_TRUE(ExitsNormally());
}
