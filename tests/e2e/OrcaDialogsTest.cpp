// The Statistics window, the MIDI Devices dialog and the Sa dialog as a blind learner meets
// them with Orca itself: the real program on a desktop of the test's own (see COrcaDesktop),
// driven by the keys only, with a learning record of a few quizzes written beforehand; what
// Orca decided to speak is read back from its debug file, step by step.
#include "record/LearningRecord.h"
#include "support/ChildProcess.h"
#include "support/JackServer.h"
#include "support/PrivateHome.h"
#include "tests/e2e/OrcaDesktop.h"
#include "tests/e2e/Outside.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Generous: Orca lags on a loaded machine.
constexpr std::chrono::seconds kDialogDeadline = 120s;
constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;

class OrcaDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_jack.IsReady()) << m_jack.Error();
        const std::string failed = m_desktop.Start();
        ASSERT_TRUE(failed.empty()) << failed;
        // A JACK client of the test's, so the MIDI Devices dialog lists a port beside ours.
        m_learner.Start({HARMOVO_LEARNER, "--ear"}, CChildProcess::ForTest(LearnerLog().string()));
        ASSERT_TRUE(e2e::WaitFor(
            [&] { return e2e::ReadFile(LearnerLog()).find("ready") != std::string::npos; }, 30s))
            << e2e::ReadFile(LearnerLog());
    }
    void TearDown() override {
        if (HasFailure() || std::getenv("HARMOVO_ORCA_TRANSCRIPT") != nullptr)
            std::cout << "Orca spoke:\n" << m_desktop.Transcript() << std::flush;
        m_app.End();
        m_learner.End();
    }

    // Three quizzes of the first level, in Western names, the last one yesterday: C[3] always
    // right first time, D[3] answered E[3] twice before it was right.
    void WriteRecord() {
        // Qt SQL wants an application object.
        static char name[] = "orca_tests";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        std::unique_ptr<QCoreApplication> app;
        if (QCoreApplication::instance() == nullptr)
            app = std::make_unique<QCoreApplication>(argc, argv);
        record::CLearningRecord record;
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(record.Open(QString::fromStdString(m_home.RecordFile().string()), now))
            << record.Problem().toStdString();
        const double accuracies[] = {0.5, 0.75, 1.0};
        const double efficiencies[] = {0.4, 0.6, 0.9};
        for (int quiz = 0; quiz < 3; ++quiz) {
            record::SQuizStart start;
            start.startedAt = now - (3 - quiz) * kDayMs;
            start.level = 0;
            start.mode = 1;
            start.outputDevice = "Built-in Synthesizer";
            start.questions = 36;
            const auto id = record.BeginQuiz(start);
            ASSERT_TRUE(id) << record.Problem().toStdString();
            std::int64_t at = start.startedAt;
            int number = 0;
            for (const auto& [asked, answer] :
                 std::vector<std::pair<int, int>>{{60, 60}, {62, 64}, {62, 62}, {60, 60}}) {
                const auto question = record.AddQuestion(*id, ++number, {asked}, {});
                ASSERT_TRUE(question) << record.Problem().toStdString();
                record::SAttempt attempt;
                attempt.questionId = *question;
                attempt.attempt = 1;
                attempt.answeredAt = at += kMinuteMs;
                attempt.asked = {asked};
                attempt.answer = {answer};
                attempt.right = asked == answer;
                attempt.seconds = 2.0;
                ASSERT_TRUE(record.AddAttempt(*id, attempt, {})) << record.Problem().toStdString();
            }
            ASSERT_TRUE(
                record.EndQuiz(*id, at + kMinuteMs, {"", 3, accuracies[quiz], efficiencies[quiz]}))
                << record.Problem().toStdString();
        }
    }

    // The program with these settings, its window focused once Orca has spoken it.
    void StartProgram(const std::vector<std::pair<std::string, std::string>>& settings) {
        m_home.WriteHarmovoSettings(settings);
        m_app.Start({HARMOVO_EXECUTABLE},
                    CChildProcess::ForTest((m_home.Path() / "harmovo.log").string()));
        ASSERT_TRUE(e2e::WaitFor(
            [&] {
                e2e::Shell("xdotool search --onlyvisible --name '^Harmovo' 2>/dev/null | head -1",
                           &m_window);
                return !m_window.empty();
            },
            60s))
            << e2e::ReadFile(m_home.Path() / "harmovo.log");
        e2e::Shell("xdotool windowactivate --sync " + m_window + " >/dev/null 2>&1");
    }
    // Keys as the learner types them (xdotool's names), one at a time, to whichever window
    // has the keyboard.
    void Type(const std::string& keys) {
        e2e::Shell("xdotool key --delay 150 " + keys + " >/dev/null 2>&1");
    }
    // Waits until what Orca spoke after the last words awaited, its lines joined by blanks,
    // matches regex; the words up to the line where the match ends are then the last awaited.
    // False after the deadline.
    bool Hear(const std::string& regex, std::chrono::seconds deadline = kDialogDeadline) {
        const std::regex pattern(regex);
        std::size_t end = 0;
        const bool heard = e2e::WaitFor(
            [&] {
                const std::vector<std::string> spoken = m_desktop.Spoken();
                std::string joined;
                std::vector<std::size_t> lineEnds;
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
            if (deadline == kDialogDeadline)
                ADD_FAILURE() << "Orca did not speak /" << regex << "/ after line " << m_heard
                              << "; since then it spoke:\n"
                              << m_desktop.Transcript(m_heard);
            return false;
        }
        m_heard = end;
        return true;
    }
    // Presses keys (a menu's, say) until Orca speaks regex: as it starts, the program may still
    // be settling its focus, which closes a menu just opened.
    bool PressUntil(const std::string& keys, const std::string& regex, int attempts) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            Type(keys);
            if (Hear(regex, 20s))
                return true;
        }
        ADD_FAILURE() << keys << " never made Orca speak /" << regex << "/:\n"
                      << m_desktop.Transcript(m_heard);
        return false;
    }
    fs::path LearnerLog() const { return m_home.Path() / "learner.log"; }

    CJackServer m_jack;
    CPrivateHome m_home{"harmovo-orca-dialogs"};
    COrcaDesktop m_desktop{m_home};
    CChildProcess m_learner;
    CChildProcess m_app;
    std::string m_window;
    std::size_t m_heard = 0;
};

} // namespace

// Statistics, then the MIDI Devices dialog, then the Sa dialog, each by the keys alone: every
// combo box is spoken with its label and its choice, the confusions list by its name, the
// progress chart by the last quizzes' figures, a key of the note map with its figures, and
// each note chosen in the Sa dialog as the learner moves to it.
TEST_F(OrcaDialogsTest, TheStatisticsWindowAndTheDialogsAreReadInFull) {
    WriteRecord();
    if (HasFatalFailure())
        return;
    // Output 1 is the test's JACK client; no input, so the dialog's second list says None.
    StartProgram({{"OutputDevice", "1"}, {"NoInputDevice", "1"}, {"QALevel", "0"}});
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Hear("Harmovo.*frame"));
    ASSERT_TRUE(Hear("Piano panel"));

    // Test | Statistics... (the menu's last item).
    ASSERT_TRUE(PressUntil("alt+t", "Start", 3));
    Type("Up");
    ASSERT_TRUE(Hear("Statistics\\.\\.\\."));
    Type("Return");
    ASSERT_TRUE(Hear("Statistics dialog"));
    ASSERT_TRUE(Hear("Level: combo box\\.? All levels"));
    Type("Tab");
    ASSERT_TRUE(Hear("Naming: combo box\\.? Both"));
    Type("Tab");
    ASSERT_TRUE(Hear("Dates: combo box\\.? All time"));
    // The map: the marked key (middle C) with its figures; the arrows go to D.
    Type("Tab");
    ASSERT_TRUE(Hear("C\\[3\\] push button.* Asked 6 times\\. Right first time 6 times, 100%\\. "
                     "Mean time to answer 2 seconds\\."));
    Type("Right Right");
    ASSERT_TRUE(Hear("D\\[3\\] push button.* Asked 6 times\\. Right first time 3 times, 50%"));
    // Space selects it: the confusions list is named after it.
    Type("space Tab");
    ASSERT_TRUE(Hear("Played instead of D\\[3\\]"));
    // On through the tabs to the progress, its axis, and the chart told by the last quizzes.
    Type("Tab");
    ASSERT_TRUE(Hear("Progress page tab"));
    Type("Tab");
    ASSERT_TRUE(Hear("Along: combo box\\.? By date"));
    Type("Tab");
    ASSERT_TRUE(Hear("Progress per quiz.* 3 quizzes\\. Quiz 3 on [^,]*, accuracy 100%, efficiency "
                     "90%\\. Quiz 2 on [^,]*, accuracy 75%, efficiency 60%\\. Quiz 1 on [^,]*, "
                     "accuracy 50%, efficiency 40%\\. Mean accuracy of the last 3 quizzes 75%\\."));
    Type("Escape");
    ASSERT_TRUE(Hear("Harmovo.*frame"));

    // Preferences | MIDI Devices: both lists with their labels and choices.
    ASSERT_TRUE(PressUntil("alt+p", "Carnatic Mode", 3));
    Type("m");
    ASSERT_TRUE(Hear("MIDI Devices dialog"));
    // The dialog opens on OK; the lists come after Cancel.
    ASSERT_TRUE(Hear("OK push button"));
    Type("Tab Tab");
    ASSERT_TRUE(Hear("MIDI Out Devices combo box\\.? \\w"));
    Type("Tab");
    ASSERT_TRUE(Hear("MIDI In Devices combo box\\.? None"));
    Type("Escape");
    ASSERT_TRUE(Hear("Harmovo.*frame"));

    // Preferences | Sa (Tonic)...: the note chosen, then each note moved to.
    ASSERT_TRUE(PressUntil("alt+p", "Carnatic Mode", 3));
    for (int down = 0; down < 10 && !Hear("Sa \\(Tonic\\)\\.\\.\\.", 10s); ++down)
        Type("Down");
    Type("Return");
    ASSERT_TRUE(Hear("Sa \\(Tonic\\) dialog"));
    ASSERT_TRUE(Hear("The note Carnatic names count from \\(Sa\\): combo box\\.? C\\b"));
    Type("Down");
    ASSERT_TRUE(Hear("(^| )(notification )?C#"));
    Type("Down");
    ASSERT_TRUE(Hear("(^| )(notification )?D\\.? "));
    Type("Escape");
}
