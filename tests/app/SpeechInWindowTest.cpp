// What a learner who listens is told of each of their actions, where a learner who looks sees
// something happen: the note played named once, Next Question, Replay, Play the Answer, the
// level chosen, and a link's key that does nothing at that moment; and the words the score and
// the verdicts are spoken in.
#include "AccessibilityRecorder.h"
#include "WindowFixture.h"

#include "app/KeyboardCommands.h"
#include "app/Speech.h"
#include "music/NoteNames.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <functional>
#include <vector>

namespace {

class SpeechInWindowTest : public WindowFixture {
protected:
    void OpenActive() {
        Open();
        Window().show();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }
    void Type(const QKeySequence& keys) {
        QWidget* target = QApplication::activePopupWidget();
        if (target != nullptr && target->focusWidget() != nullptr)
            target = target->focusWidget();
        if (target == nullptr)
            target = QApplication::focusWidget();
        if (target == nullptr) {
            // The offscreen platform may leave no window active once a popup has closed.
            Window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
            target = &Piano();
        }
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    }
    // What was announced since the last call.
    QStringList Said() {
        const QStringList all = m_reader.Announcements();
        const QStringList since = all.mid(m_seen);
        m_seen = all.size();
        return since;
    }
    void Verdict(bool right) {
        const std::uint8_t note = CurrentNote();
        ClickKey(right ? note : (note == 60 ? 61 : 60));
        PressEnter();
        ASSERT_TRUE(TickUntil(right ? SessionState::RightAnswer : SessionState::WrongAnswer));
        Window().Tick();
        Said();
    }

    CAccessibilityRecorder m_reader;
    qsizetype m_seen = 0;
};

} // namespace

TEST(Speech, FiguresAndVerdictsAreSpokenInWords) {
    const struct {
        const char* shown;
        const char* spoken;
    } numbers[] = {{"100.00", "100"}, {"83.33", "83.33"}, {"83.30", "83.3"}, {"0.00", "0"},
                   {"83,33", "83.33"}, {"50", "50"},      {"1.50", "1.5"}};
    for (const auto& n : numbers)
        EXPECT_EQ(speech::Number(n.shown), n.spoken) << n.shown;

    const QString line = "Score: 1/36  Accuracy: 83.33  Efficiency: 100.00";
    EXPECT_EQ(speech::Score(line), "Score 1 of 36. Accuracy 83.33. Efficiency 100.");
    EXPECT_EQ(speech::Score("Last Score: 3/36  Accuracy: 90,50  Efficiency: 80,00"),
              "Last score 3 of 36. Accuracy 90.5. Efficiency 80.");
    EXPECT_EQ(speech::Score("-"), "-") << "no score to speak";

    const struct {
        const char* status;
        const char* spoken;
    } verdicts[] = {
        {"Right Answer...", "Right. Score 1 of 36."},
        {"Wrong Answer...", "Wrong. Score 1 of 36."},
        {"Run out of Retries", "Out of retries. Score 1 of 36."},
        {"Test Complete", "Test Complete. Score 1 of 36. Accuracy 83.33. Efficiency 100."},
        {"Awaiting Answer...", ""},
    };
    for (const auto& v : verdicts)
        EXPECT_EQ(speech::Verdict(v.status, line), v.spoken) << v.status;

    // Screen readers read an ellipsis out as "dot dot dot": spoken, it ends the sentence.
    const struct {
        const char* shown;
        const char* spoken;
    } ellipses[] = {
        {"Awaiting Answer...", "Awaiting Answer."},
        {"Playing the Notes ... Listen carefully !!", "Playing the Notes. Listen carefully !!"},
        {"Preparing Next Question....", "Preparing Next Question."},
        {"Exporting to /tmp/notes.csv...", "Exporting to /tmp/notes.csv."},
        {"Statistics\u2026", "Statistics."},
        {"Submit the Answer..", "Submit the Answer.."},
        {"Right. Score 1 of 36.", "Right. Score 1 of 36."},
    };
    for (const auto& e : ellipses)
        EXPECT_EQ(speech::WithoutEllipsis(QString::fromUtf8(e.shown)), QString::fromUtf8(e.spoken))
            << e.shown;

    EXPECT_EQ(speech::LevelName("Single Note - Mid Octave"), "Single Note, Mid Octave");
    EXPECT_EQ(speech::LevelName("Scale / Raga"), "Scale or Raga");
}

// The key with the focus mark, where the screen reader is, says it went down in the words that
// name its note: one announcement a note, so a chord is spoken as many times as it has notes,
// and a key without the mark only names its note.
TEST_F(SpeechInWindowTest, TheMarkedKeySaysItIsPressedOnceWithItsNameAndAChordIsNotDoubled) {
    OpenActive();
    if (HasFatalFailure())
        return;
    Piano().SetArrowKeyNavigation(true);
    Piano().setFocus();
    // The note Z plays, and the mark moved onto it with the arrows.
    QTest::keyPress(&Piano(), Qt::Key_Z);
    int z = -1;
    for (std::size_t i = 0; i < Piano().Layout().KeyCount(); ++i)
        if (Piano().Layout().Key(i).IsOn())
            z = int(Piano().GetLowNote()) + int(i);
    QTest::keyRelease(&Piano(), Qt::Key_Z);
    Piano().FinishPendingReleases();
    ASSERT_GE(z, 0);
    for (int moves = 0; moves < 100 && Piano().FocusedKey() > z - Piano().GetLowNote(); ++moves)
        QTest::keyClick(&Piano(), Qt::Key_Left);
    ASSERT_EQ(Piano().FocusedKey(), z - Piano().GetLowNote());
    Said();

    const auto name = [this](int note) {
        return QString::fromStdString(music::SpokenNoteText(Window().Choices().Spelling(), note));
    };
    const struct {
        const char* what;
        std::vector<Qt::Key> keys; // pressed together, then released
        QStringList said;
    } cases[] = {
        {"a chord with the marked key",
         {Qt::Key_Z, Qt::Key_C, Qt::Key_B, Qt::Key_M},
         {name(z) + ", pressed", name(z + 4), name(z + 7), name(z + 11)}},
        {"a chord without it", {Qt::Key_C, Qt::Key_B}, {name(z + 4), name(z + 7)}},
        {"Space on the marked key", {Qt::Key_Space}, {name(z) + ", pressed"}},
    };
    for (const auto& c : cases) {
        for (Qt::Key key : c.keys)
            QTest::keyPress(&Piano(), key);
        for (Qt::Key key : c.keys)
            QTest::keyRelease(&Piano(), key);
        Piano().FinishPendingReleases();
        EXPECT_EQ(Said(), c.said) << c.what;
    }
}

// Each action, by the keys a learner uses, and what is said at once; nothing more is said.
TEST_F(SpeechInWindowTest, EveryActionOfTheLearnerIsAnsweredInSpeech) {
    OpenActive();
    if (HasFatalFailure())
        return;
    // A note played outside a quiz is named, once for its key-down.
    QTest::keyPress(&Piano(), Qt::Key_S); // C sharp, Z being C 2 at the window's octave
    QTest::keyRelease(&Piano(), Qt::Key_S);
    Piano().FinishPendingReleases();
    const QStringList practice = Said();
    ASSERT_EQ(practice.size(), 1) << practice.join(" | ").toStdString();
    EXPECT_TRUE(practice[0].startsWith("C sharp ")) << practice[0].toStdString();

    // A link's key while no quiz runs.
    Type(CKeyboardCommands::kNextQuestion);
    EXPECT_EQ(Said(), QStringList{"No quiz running."});

    // Ctrl+L and a level chosen: its name.
    Type(CKeyboardCommands::kLevel);
    ASSERT_NE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), nullptr);
    Type(QKeySequence(Qt::Key_Down));
    Type(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(Session().Level().Number(), 1);
    EXPECT_EQ(Said(), QStringList{"Single Note, Anywhere"});
    Type(CKeyboardCommands::kLevel);
    Type(QKeySequence(Qt::Key_Up));
    Type(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(Said(), QStringList{"Single Note, Mid Octave"});

    Type(CKeyboardCommands::kStart);
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    Said();
    Type(CKeyboardCommands::kSubmit);
    EXPECT_EQ(Said(), QStringList{"No answer yet."});
    Type(CKeyboardCommands::kReplayQuestion);
    EXPECT_EQ(Said(), QStringList{"Replay."});
    Window().Tick(); // the question is handed to the player, its links hidden
    ASSERT_TRUE(InState(SessionState::Playing));
    Type(CKeyboardCommands::kNextQuestion);
    EXPECT_EQ(Said(), QStringList{"Wait: the question is being played."})
        << "the links are hidden while the question sounds";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !InState(SessionState::Playing); }, 10000));
    ASSERT_TRUE(TickUntil(SessionState::AwaitingAnswer));
    Said();

    // The answer's note, then Play the Answer.
    ClickKey(CurrentNote());
    EXPECT_EQ(Said(), QStringList{QString::fromStdString(music::SpokenNoteText(
                          Window().Choices().Spelling(), CurrentNote()))});
    Type(CKeyboardCommands::kPlayTheAnswer);
    EXPECT_EQ(Said(), QStringList{"Your answer."});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Session().State() == SessionState::AnswerPending; }));

    // F8 after a verdict submits nothing more: it says what Enter does now.
    PressEnter();
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
    Window().Tick();
    Said();
    Type(CKeyboardCommands::kSubmit);
    EXPECT_EQ(Said(), QStringList{"Answer judged. Press Enter for the next question."});
    EXPECT_TRUE(InState(SessionState::RightAnswer));

    // Next Question.
    Type(CKeyboardCommands::kNextQuestion);
    EXPECT_EQ(Said(), QStringList{"Next question."});
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
    Said();
    Verdict(false);
    Type(CKeyboardCommands::kSubmit);
    EXPECT_EQ(Said(), QStringList{"Answer judged. Press Enter to retry."});
    EXPECT_TRUE(InState(SessionState::WrongAnswer));
}

// A key held on the computer keyboard is named once however long it is held: its repeats say
// nothing new.
TEST_F(SpeechInWindowTest, AHeldNoteIsNamedOnce) {
    OpenActive();
    if (HasFatalFailure())
        return;
    QTest::keyPress(&Piano(), Qt::Key_Z);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z", true);
        QApplication::sendEvent(&Piano(), &repeat);
    }
    QTest::keyRelease(&Piano(), Qt::Key_Z);
    Piano().FinishPendingReleases();
    EXPECT_EQ(Said().size(), 1);
}
