// The Statistics window, the MIDI Devices dialog and the Sa dialog as a blind learner meets
// them with Orca itself: the real program on a desktop of the test's own (see COrcaDesktop),
// driven by the keys only, with a learning record of a few quizzes written beforehand; what
// Orca decided to speak is read back from its debug file, step by step.
#include "record/LearningRecord.h"
#include "tests/e2e/OrcaSession.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kDayMs = 24 * 60 * kMinuteMs;

class OrcaDialogsTest : public COrcaSession {
protected:
    OrcaDialogsTest() : COrcaSession("harmovo-orca-dialogs") {}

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
    ASSERT_TRUE(HearAcross("Harmovo.*frame"));
    ASSERT_TRUE(HearAcross("Piano panel"));

    // Test | Statistics... (the menu's last item).
    ASSERT_TRUE(PressUntil("alt+t", "Start", 3));
    Press("Up");
    ASSERT_TRUE(HearAcross("Statistics\\.\\.\\."));
    Press("Return");
    ASSERT_TRUE(HearAcross("Statistics dialog"));
    ASSERT_TRUE(HearAcross("Level: combo box\\.? All levels"));
    Press("Tab");
    ASSERT_TRUE(HearAcross("Naming: combo box\\.? Both"));
    Press("Tab");
    ASSERT_TRUE(HearAcross("Dates: combo box\\.? All time"));
    // The map: the marked key (middle C) with its figures; the arrows go to D.
    Press("Tab");
    ASSERT_TRUE(HearAcross("(^| )C 3 push button.* Asked 6 times\\. Right first time 6 times, 100%\\. "
                     "Mean time to answer 2 seconds\\."));
    Press("Right Right");
    ASSERT_TRUE(HearAcross("(^| )D 3 push button.* Asked 6 times\\. Right first time 3 times, 50%"));
    // Space selects it: the confusions list is named after it.
    Press("space Tab");
    ASSERT_TRUE(HearAcross("Played instead of D\\[3\\]"));
    // On through the tabs to the progress, its axis, and the chart told by the last quizzes.
    Press("Tab");
    ASSERT_TRUE(HearAcross("Progress page tab"));
    Press("Tab");
    ASSERT_TRUE(HearAcross("Along: combo box\\.? By date"));
    Press("Tab");
    ASSERT_TRUE(HearAcross("Progress per quiz.* 3 quizzes\\. Quiz 3 on [^,]*, accuracy 100%, efficiency "
                     "90%\\. Quiz 2 on [^,]*, accuracy 75%, efficiency 60%\\. Quiz 1 on [^,]*, "
                     "accuracy 50%, efficiency 40%\\. Mean accuracy of the last 3 quizzes 75%\\."));
    Press("Escape");
    ASSERT_TRUE(HearAcross("Harmovo.*frame"));

    // Preferences | MIDI Devices: both lists with their labels and choices.
    ASSERT_TRUE(PressUntil("alt+p", "Carnatic Mode", 3));
    Press("m");
    ASSERT_TRUE(HearAcross("MIDI Devices dialog"));
    // The dialog opens on OK; the lists come after Cancel.
    ASSERT_TRUE(HearAcross("OK push button"));
    Press("Tab Tab");
    ASSERT_TRUE(HearAcross("MIDI Out Devices combo box\\.? \\w"));
    Press("Tab");
    ASSERT_TRUE(HearAcross("MIDI In Devices combo box\\.? None"));
    Press("Escape");
    ASSERT_TRUE(HearAcross("Harmovo.*frame"));

    // Preferences | Sa (Tonic)...: the note chosen, then each note moved to.
    ASSERT_TRUE(PressUntil("alt+p", "Carnatic Mode", 3));
    for (int down = 0; down < 10 && !HearAcross("Sa \\(Tonic\\)\\.\\.\\.", 10s); ++down)
        Press("Down");
    Press("Return");
    ASSERT_TRUE(HearAcross("Sa \\(Tonic\\) dialog"));
    ASSERT_TRUE(HearAcross("The note Carnatic names count from \\(Sa\\): combo box\\.? C\\b"));
    Press("Down");
    ASSERT_TRUE(HearAcross("(^| )(notification )?C#"));
    Press("Down");
    ASSERT_TRUE(HearAcross("(^| )(notification )?D\\.? "));
    Press("Escape");
}
