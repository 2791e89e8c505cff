// A whole quiz through the window: the tick, the piano, Enter, the links and the score.
#include "WindowFixture.h"

#include "app/KeyNameLabel.h"
#include "app/LinkLabel.h"
#include "app/MessageArea.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/ColorChooser.h"
#include "tests/support/CommaLocale.h"

namespace {

// Shortcuts that read the window's labels and links by object name.
class QuizInWindowTest : public WindowFixture {
protected:
    CLinkLabel* Link(const char* name) { return Find<CLinkLabel>(name); }
    QString Answer() { return Find<QLabel>("answerText")->text(); }
    QString Score() { return Find<QLabel>("scoreLine")->text(); }
    QString Status() { return Find<QLabel>("statusLine")->text(); }
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    // Notes the output received, as (status, note, velocity), after clearing the record.
    void ClearSent() { m_loopback->ClearSent(); }
};

} // namespace

TEST_F(QuizInWindowTest, AQuestionIsAskedAnsweredRightAndScored) {
    Open();
    ClearSent();
    ASSERT_TRUE(AskFirstQuestion());
    const std::uint8_t note = CurrentNote();
    // A level-0 question is one note, sent as a note-on at velocity 127 and then its note-off.
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, note, 127}, {0x80, note, 0}}));
    // The default quiz has 36 questions, and the group title counts them from 1.
    EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question 1/36");
    EXPECT_FALSE(Find<QAction>("actionStart")->isEnabled());
    EXPECT_TRUE(Find<QAction>("actionStop")->isEnabled());
    // The level radios are disabled while a quiz runs.
    EXPECT_FALSE(Find<QRadioButton>("level1Radio")->isEnabled());
    EXPECT_EQ(Link("replayQuestionLink")->LinkText(), "<a>Replay Question</a>");
    EXPECT_EQ(Link("nextQuestionLink")->LinkText(), "<a>Next Question</a>");
    // With no answer to submit, the submit link shows a single space instead of a link.
    EXPECT_EQ(Link("submitLink")->LinkText(), " ");

    // The blinking status and the window caption follow the session.
    Window().Tick();
    // The status blinks: two ticks in a row give different texts, and one of them is "Awaiting
    // Answer...".
    const QString blink = Status();
    Window().Tick();
    EXPECT_NE(Status(), blink);
    EXPECT_TRUE(Status() == "Awaiting Answer..." || blink == "Awaiting Answer...");
    // The window title follows the status after a prefix.
    EXPECT_EQ(Window().windowTitle(), "Harmovo: " + Status());

    ClearSent();
    // A key clicked while the session awaits an answer is sounded and added, which moves the
    // session to AnswerPending.
    ClickKey(note);
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, note, 127}, {0x80, note, 0}}));
    EXPECT_TRUE(InState(SessionState::AnswerPending));
    EXPECT_EQ(Link("submitLink")->LinkText(), "<a>Submit</a>");
    EXPECT_EQ(Link("playAnswerLink")->LinkText(), "<a>Play the Answer</a>");

    // Enter submits. The verdict then takes two ticks, and the session stays on it until Enter is
    // pressed again.
    PressEnter();
    EXPECT_TRUE(InState(SessionState::Verifying));
    EXPECT_EQ(Link("submitLink")->LinkText(), " ");
    Window().Tick(); // verifies
    Window().Tick(); // shows the verdict
    EXPECT_EQ(Status(), "Right Answer...");
    EXPECT_TRUE(Find<CMessageArea>("messageArea")->Html().startsWith("<font color=green>"));
    Window().Tick(); // paused: nothing moves
    EXPECT_EQ(Status(), "Right Answer...");

    PressEnter();
    ASSERT_TRUE(PlayQuestion());
    // One right answer out of the 36 gives 1/36, with full accuracy and efficiency.
    EXPECT_EQ(Score(), "Score: 1/36  Accuracy: 100.00  Efficiency: 100.00");
    EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question 2/36");
    EXPECT_EQ(Answer(), "-");
}

TEST_F(QuizInWindowTest, AWrongAnswerWithoutWaitingShowsTheVerdictThreeTicksThenRetries) {
    Open();
    // The option starts checked, so one trigger turns it off.
    Trigger("actionWaitBeforeRetry");
    EXPECT_FALSE(Find<QAction>("actionWaitBeforeRetry")->isChecked());
    ASSERT_TRUE(AskFirstQuestion());
    // The wrong note is always different from the asked one, whatever that one is.
    const std::uint8_t wrong = CurrentNote() == 60 ? 61 : 60;
    ClickKey(wrong);
    Link("submitLink")->activated();
    Window().Tick(); // verifies
    // The session is in WrongAnswer before each of three ticks and in RetryCheck after the third.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(InState(SessionState::WrongAnswer)) << i;
        Window().Tick();
        EXPECT_EQ(Status(), "Wrong Answer...");
    }
    EXPECT_TRUE(InState(SessionState::RetryCheck));
    ClearSent();
    // The retry sounds the question again: one note, which makes two messages.
    ASSERT_TRUE(PlayQuestion()); // the retry sounds the question again
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Find<CMessageArea>("messageArea")->Html(), "Replaying Question: 1/36");
    Window().Tick();
    EXPECT_TRUE(InState(SessionState::AnswerPending)) << "a retry keeps the previous answer";
    EXPECT_EQ(Link("submitLink")->LinkText(), "<a>Submit</a>");
    EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question 1/36");
}

TEST_F(QuizInWindowTest, HoldingAComputerKeyCountsOneKeyPress) {
    Open();
    // Auto-repeat is simulated as release and press pairs sharing a timestamp, every 33 ms from
    // 1500 up to 3975, which is 76 pairs. They must merge into the one press begun at 1000.
    ASSERT_TRUE(AskFirstQuestion()); // level 0 at octave 2: Z is note 60
    ClearSent();
    const auto send = [this](QEvent::Type type, quint64 timestamp) {
        QKeyEvent event(type, Qt::Key_Z, Qt::NoModifier, "z");
        event.setTimestamp(timestamp);
        QCoreApplication::sendEvent(&Piano(), &event);
    };
    // Z held for 3 s, its repeats reported as unflagged release and press pairs.
    send(QEvent::KeyPress, 1000);
    for (quint64 t = 1500; t < 4000; t += 33) {
        send(QEvent::KeyRelease, t);
        send(QEvent::KeyPress, t);
    }
    send(QEvent::KeyRelease, 4000);
    // The piano's own timer decides the last release.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Piano().HasPendingReleases(); }, 5000));

    EXPECT_EQ(Session().KeyPresses(), 1u);
    EXPECT_EQ(Session().Answer(), (std::vector<std::uint8_t>{60}));
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, 60, 127}, {0x80, 60, 0}}));
    // Nothing has been submitted, so the score is still 0/36, and the single key press keeps
    // efficiency at 100.
    EXPECT_EQ(Score(), "Score: 0/36  Accuracy: 100.00  Efficiency: 100.00");
}

TEST_F(QuizInWindowTest, NotesOutsideTheAnswerStatesAreSoundedButNotAdded) {
    Open();
    Trigger("actionStart");
    ASSERT_TRUE(TickUntil(SessionState::Playing));
    Window().Tick();
    ClearSent();
    // A key clicked during playback sounds (two messages) but is not added to the answer.
    ClickKey(64); // while the question plays
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(Session().Answer().empty());
    // The wait of up to 10 s lets the question's playback end on its own.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !InState(SessionState::Playing); }, 10000));
    ClickKey(64); // played, not yet awaiting
    EXPECT_TRUE(Session().Answer().empty());
    EXPECT_EQ(Answer(), "-");

    ASSERT_TRUE(TickUntil(SessionState::AwaitingAnswer));
    ClickKey(60);
    EXPECT_EQ(Answer(), "C[3] ");
    // Changing the mode rewrites the shown answer at once: with Sa at C, 60 is S[3].
    Trigger("actionCarnaticMode");
    EXPECT_EQ(Answer(), "S[3] ");
    EXPECT_TRUE(Find<QAction>("actionCarnaticMode")->isChecked());
    EXPECT_EQ(Find<QLabel>("naturalKeyLabel2")->text(), "S  R2  G3 M1  P  D2  N3");

    PressEnter();
    Window().Tick();
    // Keys clicked while the verdict is shown are not added, so the answer stays at 60.
    ClickKey(62); // while the verdict is shown
    EXPECT_EQ(Session().Answer(), (std::vector<std::uint8_t>{60}));
}

TEST_F(QuizInWindowTest, NoteOffsRefreshTheScoreOnlyDuringAQuiz) {
    Open();
    ClickKey(60);
    // Before a quiz, a note-off leaves the score at "-".
    EXPECT_EQ(Score(), "-");
    ASSERT_TRUE(AskFirstQuestion());
    // The "stale" text shows that the note-off itself rewrote the score line during the quiz.
    Find<QLabel>("scoreLine")->setText("stale");
    ClickKey(60);
    EXPECT_EQ(Score(), "Score: 0/36  Accuracy: 100.00  Efficiency: 100.00");
}

TEST_F(QuizInWindowTest, PlayTheAnswerShowsPlainTextUntilItHasPlayed) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    ClickKey(67);
    ClearSent();
    Link("playAnswerLink")->activated();
    // While the answer plays, the link shows plain text, so it cannot be clicked again.
    EXPECT_EQ(Link("playAnswerLink")->LinkText(), "Play the Answer");
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return Link("playAnswerLink")->LinkText() == "<a>Play the Answer</a>"; }, 10000));
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, 67, 127}, {0x80, 67, 0}}));
    // Playing the answer does not submit it, so the answer stays pending.
    EXPECT_TRUE(InState(SessionState::AnswerPending));
}

TEST_F(QuizInWindowTest, AReplayRightAfterPlayTheAnswerSoundsTheQuestionAgain) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    const std::uint8_t note = CurrentNote();
    const std::uint8_t answer = note == 60 ? 61 : 60;
    ClickKey(answer);
    ClearSent();
    Link("playAnswerLink")->activated();
    // The answer sounds to its end while the GUI thread is busy: its end waits in the queue
    // (the player hands it over right after the last note off) when the replay is clicked.
    ASSERT_TRUE(m_loopback->WaitForSent(2, std::chrono::seconds(10)));
    // The pause gives the player time to queue the answer's end before the replay is clicked, so
    // both are waiting when events run.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Link("replayQuestionLink")->activated();
    QCoreApplication::processEvents(); // the late end of the answer's playback
    EXPECT_TRUE(InState(SessionState::Playing)) << "the answer's end was taken as the replay's";

    ClearSent();
    ASSERT_TRUE(PlayQuestion());
    // The session left Playing on the end of the question's own playback: its notes came out.
    EXPECT_EQ(Sent(), (std::vector<std::vector<int>>{{0x90, note, 127}, {0x80, note, 0}}));
    // The replay counts once even though a second playback ended during it.
    EXPECT_EQ(Session().Replays(), 1u);
    EXPECT_TRUE(TickUntil(SessionState::AnswerPending)) << "the answer is kept for a submit";
}

TEST_F(QuizInWindowTest, ReplayAndNextQuestionLinks) {
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    Link("replayQuestionLink")->activated();
    EXPECT_EQ(Session().Replays(), 1u);
    ASSERT_TRUE(PlayQuestion());
    EXPECT_EQ(Find<CMessageArea>("messageArea")->Html(), "Replaying Question: 1/36");
    // One replay with no answer yet leaves the score at 0/36 and lowers efficiency to 91.67.
    EXPECT_EQ(Score(), "Score: 0/36  Accuracy: 100.00  Efficiency: 91.67");

    Link("nextQuestionLink")->activated();
    ASSERT_TRUE(PlayQuestion());
    EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question 2/36");
}

TEST_F(QuizInWindowTest, ADoubleClickOnReplayQuestionCountsOneReplay) {
    Open();
    Window().show();
    ASSERT_TRUE(AskFirstQuestion());
    CLinkLabel* replay = Link("replayQuestionLink");
    const QPoint middle = replay->rect().center();
    // A click, then a double-click and a stray release on the same spot, together count as one
    // replay.
    QTest::mouseClick(replay, Qt::LeftButton, {}, middle);
    QTest::mouseDClick(replay, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(replay, Qt::LeftButton, {}, middle);
    EXPECT_EQ(Session().Replays(), 1u);
    ASSERT_TRUE(PlayQuestion());
    // The efficiency matches a single replay, which confirms that only one was counted.
    EXPECT_EQ(Score(), "Score: 0/36  Accuracy: 100.00  Efficiency: 91.67");
}

TEST_F(QuizInWindowTest, TheScoreKeepsItsDecimalPointUnderADecimalCommaLocale) {
    // The locale object keeps the decimal-comma locale in force for the rest of the test.
    const CCommaLocale comma;
    ASSERT_TRUE(comma.WritesComma()) << "the decimal-comma test locale did not take";
    Open();
    ASSERT_TRUE(AskFirstQuestion());
    Link("replayQuestionLink")->activated();
    ASSERT_TRUE(PlayQuestion());
    const QString line = "Score: 0/36  Accuracy: 100.00  Efficiency: 91.67";
    EXPECT_EQ(Score(), line);
    Close();
    // The stored score line also keeps the point.
    EXPECT_EQ(Stored("Score").toString(), line);
}

TEST_F(QuizInWindowTest, StartMovesTheOctaveToMiddleCOnlyAtMidOctaveLevels) {
    struct SCase {
        const char* radio;
        int octave;
    } cases[] = {{"level0Radio", 2}, {"level1Radio", 4}, {"level2Radio", 2}, {"level3Radio", 4}};
    Open();
    for (const SCase& c : cases) {
        QTest::mouseClick(Find<QRadioButton>(c.radio), Qt::LeftButton);
        Piano().SetOctave(4);
        Trigger("actionStart");
        EXPECT_EQ(Piano().GetOctave(), c.octave) << c.radio;
        EXPECT_FALSE(
            Find<QLabel>(c.octave == 2 ? "naturalKeyLabel2" : "naturalKeyLabel4")->isHidden());
        Trigger("actionStop");
        EXPECT_TRUE(InState(SessionState::Idle));
        // Stop returns the session to Idle and enables the level radios again.
        EXPECT_TRUE(Find<QRadioButton>(c.radio)->isEnabled());
    }
}

TEST_F(QuizInWindowTest, ModeChangesAreRefusedDuringAScaleQuiz) {
    // Level 5 is the scale and raga level, with its radio checked and the answer text hidden.
    Put("QALevel", 5);
    Open();
    EXPECT_TRUE(Find<QRadioButton>("scaleRagaRadio")->isChecked());
    EXPECT_TRUE(Find<QLabel>("answerText")->isHidden());
    Trigger("actionStart");
    Window().Tick();
    Trigger("actionWesternMode");
    // Exactly one message box is recorded for the refused Western choice.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].title, "Restricted !!");
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              "Sorry, You cannot change the Mode on this level while a QA Session is active.");
    Trigger("actionCarnaticMode");
    // Mode 1 is Western, so the refused Carnatic choice leaves the mode where it was.
    EXPECT_EQ(Window().Mode(), 1);
    EXPECT_TRUE(Find<QAction>("actionWesternMode")->isChecked());
    // Stopped, the mode can change again.
    Trigger("actionStop");
    Trigger("actionCarnaticMode");
    // After Stop the change is taken, and mode 0 is Carnatic.
    EXPECT_EQ(Window().Mode(), 0);
    EXPECT_TRUE(Find<QAction>("actionStart")->isEnabled());
}

TEST_F(QuizInWindowTest, KeyNamesFollowTheOctaveAndTheirSetting) {
    Open();
    // F4 selects octave 3, and F1 further down selects octave 0.
    QTest::keyClick(&Piano(), Qt::Key_F4);
    EXPECT_FALSE(Find<QLabel>("naturalKeyLabel3")->isHidden());
    EXPECT_FALSE(Find<QLabel>("sharpKeyLabel3")->isHidden());
    EXPECT_TRUE(Find<QLabel>("naturalKeyLabel2")->isHidden());
    Trigger("actionDisplayKeyNames");
    EXPECT_FALSE(Find<QAction>("actionDisplayKeyNames")->isChecked());
    for (int octave = 0; octave < 5; ++octave)
        EXPECT_TRUE(Find<QLabel>(qPrintable(QString("naturalKeyLabel%1").arg(octave)))->isHidden());
    // With names turned off, changing the octave keeps every label hidden.
    QTest::keyClick(&Piano(), Qt::Key_F1);
    EXPECT_TRUE(Find<QLabel>("naturalKeyLabel0")->isHidden());
    Trigger("actionDisplayKeyNames");
    // Turning names back on shows the current octave's labels.
    EXPECT_FALSE(Find<QLabel>("naturalKeyLabel0")->isHidden());
}

TEST_F(QuizInWindowTest, EachKeyNameStandsOverItsKey) {
    Open();
    const QWidget* parent = Piano().parentWidget();
    // The key bounds are in the piano's own coordinates, so the piano's origin in the shared
    // parent is added to compare them with the label's position.
    const QPoint pianoOrigin = Piano().mapTo(parent, QPoint(0, 0));
    for (int octave = 0; octave < 5; ++octave) {
        auto* natural = Find<CKeyNameLabel>(qPrintable(QString("naturalKeyLabel%1").arg(octave)));
        ASSERT_EQ(natural->KeyCentres().size(), 7u);
        const int naturalOffsets[] = {0, 2, 4, 5, 7, 9, 11};
        for (int i = 0; i < 7; ++i) {
            const int note = 36 + 12 * octave + naturalOffsets[i];
            const piano::SRect key = Piano().Layout().Key(note - 36).Bounds();
            const int centre = natural->x() + natural->KeyCentres()[i];
            EXPECT_GT(centre, pianoOrigin.x() + key.left) << note;
            // Each natural name's centre lies strictly inside its key, not on an edge.
            EXPECT_LT(centre, pianoOrigin.x() + key.right) << note;
        }
        auto* sharp = Find<CKeyNameLabel>(qPrintable(QString("sharpKeyLabel%1").arg(octave)));
        // The sharp row has five centres, one for each black key in the octave.
        EXPECT_EQ(sharp->KeyCentres().size(), 5u);
    }
}

TEST_F(QuizInWindowTest, KeyNamesNeverTouchInEitherModeAtAnyOctave) {
    Open();
    for (const char* mode : {"actionCarnaticMode", "actionWesternMode"}) {
        Trigger(mode);
        for (int octave = 0; octave < 5; ++octave) {
            for (const char* row : {"naturalKeyLabel", "sharpKeyLabel"}) {
                const QString name = QString("%1%2").arg(row).arg(octave);
                auto* label = Find<CKeyNameLabel>(qPrintable(name));
                const std::string where = std::string(mode) + " " + name.toStdString();
                const std::vector<QRect> rects = label->NameRects();
                ASSERT_EQ(rects.size(), label->KeyCentres().size()) << where;
                // The label's row is taken from the first letter of its name: 'n' for natural,
                // which needs 7 names, and 5 for the sharp row.
                ASSERT_EQ(rects.size(), std::size_t(row[0] == 'n' ? 7 : 5)) << where;
                EXPECT_GE(label->NameFont().pointSizeF(), CKeyNameLabel::kSmallestPointSize);
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    EXPECT_TRUE(label->rect().contains(rects[i])) << where << " name " << i;
                    // Still over its key.
                    const int centre = rects[i].left() + rects[i].width() / 2;
                    // A name may sit at most 1 px off its key's centre.
                    EXPECT_LE(std::abs(centre - label->KeyCentres()[i]), 1) << where << " " << i;
                    // At least 2 px: a 1 px gap reads as the spacing inside a name
                    // ("R2G3M1").
                    if (i > 0) {
                        // QRect::right() is the last pixel inside the rectangle, so this counts
                        // the empty columns between them. For example, a right edge at 10 and a
                        // left edge at 13 leave 13 - 10 - 1 = 2.
                        EXPECT_GE(rects[i].left() - rects[i - 1].right() - 1, 2)
                            << where << " names " << i - 1 << " and " << i << " touch";
                    }
                }
                // The painting keeps to those rectangles: no ink outside them, some in each.
                const QImage image = label->grab().toImage();
                // The top-left pixel is taken as the background. Pixels within 40 lightness of it
                // are not counted as ink.
                const QColor background = image.pixelColor(0, 0);
                std::vector<int> inkPerName(rects.size(), 0);
                for (int x = 0; x < image.width(); ++x) {
                    for (int y = 0; y < image.height(); ++y) {
                        const QColor c = image.pixelColor(x, y);
                        if (std::abs(c.lightness() - background.lightness()) < 40)
                            continue;
                        const auto in =
                            std::find_if(rects.begin(), rects.end(),
                                         [&](const QRect& r) { return r.contains(x, y); });
                        // A pixel of ink outside every name's rectangle fails the test at once.
                        ASSERT_NE(in, rects.end()) << where << " ink at " << x << "," << y;
                        ++inkPerName[std::size_t(in - rects.begin())];
                    }
                }
                // Each name needs at least one pixel of ink, so none of them is left blank.
                for (std::size_t i = 0; i < rects.size(); ++i)
                    EXPECT_GT(inkPerName[i], 0) << where << " name " << i << " not drawn";
            }
        }
    }
}

TEST_F(QuizInWindowTest, NoteColorComesFromTheColourDialogOrStays) {
    Open();
    std::optional<QColor> answer = QColor(255, 0, 0);
    std::vector<QColor> initials;
    // The stubbed chooser records the colour it was opened with and returns the prepared answer,
    // or nothing when cancelled.
    const auto previous = platform::SetColorChooser([&](QWidget*, const QColor& initial) {
        initials.push_back(initial);
        return answer;
    });
    Trigger("actionNoteColor");
    // Red is kept with its red value in the lowest byte, so it reads as 0x0000FF.
    EXPECT_EQ(Piano().GetNoteColor(), 0x0000FFu);
    answer.reset();
    Trigger("actionNoteColor");
    // A cancelled chooser leaves the colour as it was.
    EXPECT_EQ(Piano().GetNoteColor(), 0x0000FFu);
    // The chooser opens first on the default colour and then on the red chosen before.
    EXPECT_EQ(initials, (std::vector<QColor>{QColor(0, 150, 250), QColor(255, 0, 0)}));
    platform::SetColorChooser(previous);
}

TEST_F(QuizInWindowTest, AFullQuizEndsByItselfWithThePerfectScore) {
    Open();
    Trigger("actionStart");
    // Each question is played, answered right with Enter, and then left with Enter once the
    // verdict has had a tick.
    for (int question = 0; question < 36; ++question) {
        ASSERT_TRUE(PlayQuestion()) << question;
        ASSERT_TRUE(TickUntil(SessionState::AwaitingAnswer)) << question;
        ClickKey(CurrentNote());
        PressEnter();
        ASSERT_TRUE(TickUntil(SessionState::RightAnswer)) << question;
        Window().Tick();
        PressEnter();
    }
    Window().Tick(); // no question left: the window's Stop runs from inside the step
    EXPECT_TRUE(InState(SessionState::Idle));
    EXPECT_EQ(Status(), "Test Complete");
    EXPECT_EQ(Score(), "Score: 36/36  Accuracy: 100.00  Efficiency: 100.00");
    EXPECT_TRUE(Find<QAction>("actionStart")->isEnabled());
    // Back in Idle, the group title drops its count.
    EXPECT_EQ(Find<QGroupBox>("questionGroup")->title(), "Question");
}
