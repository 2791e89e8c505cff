// The window as a screen reader meets it: names and roles, the quiz's texts as live regions
// that read the steady status (never the blink), the announcements a quiz makes, and the links
// as links whose press runs their command.
#include "AccessibilityRecorder.h"
#include "WindowFixture.h"

#include "app/LinkLabel.h"
#include "app/LiveRegion.h"
#include "music/NoteNames.h"

#include <QAccessibleActionInterface>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

#include <functional>

namespace {

class AccessibilityInWindowTest : public WindowFixture {
protected:
    QAccessibleInterface* Face(const char* name) {
        auto* widget = Find<QWidget>(name);
        return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    QString Name(const char* name) { return Face(name)->text(QAccessible::Name); }
    // The text a screen reader reads in a region (its text interface).
    QString Read(const char* name) {
        QAccessibleTextInterface* text = Face(name)->textInterface();
        return text != nullptr ? text->text(0, text->characterCount()) : "(no text)";
    }
    void Press(const char* link) {
        Face(link)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    QString Score() { return Find<QLabel>("scoreLine")->text(); }
    // A note as speech names it in the naming in force.
    QString Spoken(std::uint8_t note) {
        return QString::fromStdString(music::SpokenNoteText(Window().Choices().Spelling(), note));
    }
    void AnswerRight() {
        m_played << Spoken(CurrentNote());
        ClickKey(CurrentNote());
        PressEnter();
        ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
        Window().Tick();
    }
    void AnswerWrong() {
        const std::uint8_t wrong = CurrentNote() == 60 ? 61 : 60;
        m_played << Spoken(wrong);
        ClickKey(wrong);
        PressEnter();
        ASSERT_TRUE(TickUntil(SessionState::WrongAnswer));
        Window().Tick();
    }

    CAccessibilityRecorder m_reader;
    QStringList m_played; // the names of the notes the learner played, as spoken
};

} // namespace

TEST_F(AccessibilityInWindowTest, EveryControlHasANameAndARole) {
    Open();
    Window().show();
    struct SCase {
        const char* object;
        QAccessible::Role role;
        QString name;
    };
    const SCase cases[] = {
        {"level0Radio", QAccessible::RadioButton, "Single Note - Mid Octave"},
        {"level1Radio", QAccessible::RadioButton, "Single Note - Anywhere"},
        {"level2Radio", QAccessible::RadioButton, "Multi Note - Mid Octave"},
        {"level3Radio", QAccessible::RadioButton, "Multi Note - Anywhere"},
        {"scaleRagaRadio", QAccessible::RadioButton, "Scale / Raga"},
        {"statusLine", QAccessible::Notification, "Status"},
        {"questionGroup", QAccessible::Grouping, "Question"},
        {"answerText", QAccessible::StaticText, "Answer"},
        {"scoreLine", QAccessible::StaticText, "Results"},
        {"messageArea", QAccessible::StaticText, "Messages"},
        {"replayQuestionLink", QAccessible::Link, ""},
        {"nextQuestionLink", QAccessible::Link, ""},
        {"submitLink", QAccessible::Link, ""},
        {"playAnswerLink", QAccessible::Link, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.object);
        ASSERT_NE(Face(c.object), nullptr);
        EXPECT_EQ(Face(c.object)->role(), c.role);
        EXPECT_EQ(Name(c.object), c.name);
    }
    // On this desktop a list is named by its current item, or by its own name while it has
    // none, and is labelled by a label: the instrument list by the label before it, the ragas'
    // by "Answer:", as it stands in the answer's place; what the ragas' list holds is its
    // description.
    struct SList {
        const char* object;
        QString name;
        QString label;
        QString description;
    };
    for (const SList& list : {SList{"instrumentList", "Acoustic Grand Piano", "Instrument:", ""},
                              SList{"ragaList", "Scale or Raga", "Answer:", "Scale or Raga"}}) {
        SCOPED_TRACE(list.object);
        EXPECT_EQ(Face(list.object)->role(), QAccessible::ComboBox);
        EXPECT_EQ(Face(list.object)->text(QAccessible::Name), list.name);
        const auto labels = Face(list.object)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->text(QAccessible::Name), list.label);
        EXPECT_EQ(Face(list.object)->text(QAccessible::Description), list.description);
    }
    // Hidden links are not there for a screen reader, nor pressable.
    EXPECT_TRUE(Face("submitLink")->state().invisible);
    EXPECT_TRUE(Face("submitLink")->actionInterface()->actionNames().isEmpty());
    // The caption carries the status, which blinks: the window's name does not.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Window())->text(QAccessible::Name), "Harmovo");
    // File and Test open with Alt and their letters, as Preferences and Help do.
    for (const char* menu : {"menuFile", "menuTest", "menuPreferences", "menuHelp"})
        EXPECT_FALSE(QKeySequence::mnemonic(Find<QMenu>(menu)->title()).isEmpty()) << menu;
    // Before a quiz the regions read what the window shows, the message area as plain text.
    EXPECT_EQ(Read("statusLine"), "- No active QA Session in progress -");
    EXPECT_EQ(Read("questionGroup"), "Question");
    EXPECT_EQ(Read("answerText"), "No notes");
    EXPECT_EQ(Read("scoreLine"), "-");
    EXPECT_EQ(Read("messageArea"), "Use the Piano below to practice the notes or the Test | "
                                   "Start menu option to start a QA Session");
}

TEST_F(AccessibilityInWindowTest, TheRegionsReadTheQuizAndNotTheBlink) {
    Put("Score", "Score: 3/36  Accuracy: 90.00  Efficiency: 80.00");
    Open();
    // The score in words, its figures as speech says them.
    EXPECT_EQ(Read("scoreLine"), "Last score 3 of 36. Accuracy 90. Efficiency 80.");
    ASSERT_TRUE(AskFirstQuestion());
    EXPECT_EQ(Read("questionGroup"), "Question 1/36");
    EXPECT_EQ(Read("scoreLine"), "Score 0 of 36. Accuracy 100. Efficiency 100.");
    m_reader.Clear();
    QStringList painted;
    for (int tick = 0; tick < 6; ++tick) {
        Window().Tick();
        painted << Find<QLabel>("statusLine")->text();
        EXPECT_EQ(Read("statusLine"), "Awaiting Answer.") << tick;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&Window())->text(QAccessible::Name),
                  "Harmovo")
            << tick;
    }
    EXPECT_TRUE(painted.contains("") && painted.contains("Awaiting Answer...")) << "it blinks";
    // Six ticks of blinking: not one event of the status, nor a new name of the window.
    EXPECT_EQ(m_reader.Words(QAccessible::TextUpdated, "statusLine"), QStringList());
    EXPECT_EQ(m_reader.Announcements(), QStringList());
    EXPECT_EQ(m_reader.Words(QAccessible::NameChanged, "statusLine"), QStringList());
    for (const SAccessibleEvent& e : m_reader.Events())
        if (e.object == "HarmovoDlg" && e.type == QAccessible::NameChanged) {
            EXPECT_EQ(e.words, "Harmovo");
        }

    // The answer and the score are read as they change, as events of their regions; the
    // answer's notes as speech names them, while the window shows them as always.
    const QString shown = QString::fromStdString(
        music::AnswerText(Window().Choices().Spelling(), std::vector<int>{CurrentNote()}));
    ClickKey(CurrentNote());
    EXPECT_EQ(Find<QLabel>("answerText")->text(), shown);
    EXPECT_EQ(m_reader.Words(QAccessible::TextUpdated, "answerText"),
              QStringList{Spoken(CurrentNote())});
    EXPECT_EQ(Read("answerText"), Spoken(CurrentNote()));
    PressEnter();
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
    Window().Tick();
    EXPECT_EQ(m_reader.Words(QAccessible::TextUpdated, "scoreLine"),
              QStringList{"Score 1 of 36. Accuracy 100. Efficiency 100."});
    EXPECT_EQ(Read("statusLine"), "Right Answer.");
    EXPECT_TRUE(Read("messageArea").endsWith("Press Enter when ready to goto next question.."))
        << Read("messageArea").toStdString();
    // The verdict is spoken short with the count by an announcement of its own; the status
    // reads on, and the whole score is in the results.
    EXPECT_EQ(Face("statusLine")->text(QAccessible::Description), "Right Answer.");
    ASSERT_FALSE(m_reader.Announcements().isEmpty());
    EXPECT_EQ(m_reader.Announcements().back(), "Right. Score 1 of 36.");
    EXPECT_EQ(Score(), "Score: 1/36  Accuracy: 100.00  Efficiency: 100.00") << "as shown";
}

// A screen reader's review reads a region line by line where it is on the screen: every
// character of each region's text has a place inside the region's widget, the lines cover the
// text in order, and the place of a character leads back to it.
TEST_F(AccessibilityInWindowTest, EachRegionsTextLiesInLinesInsideItsWidget) {
    Open();
    Window().show();
    ASSERT_TRUE(AskFirstQuestion());
    ClickKey(CurrentNote());
    PressEnter();
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));
    Window().Tick();
    for (const char* name :
         {"statusLine", "questionGroup", "answerText", "scoreLine", "messageArea"}) {
        SCOPED_TRACE(name);
        auto* widget = Find<QWidget>(name);
        const QRect onScreen(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        QAccessibleTextInterface* text = Face(name)->textInterface();
        ASSERT_NE(text, nullptr);
        const int count = text->characterCount();
        ASSERT_GT(count, 0);
        QString lines;
        int lineCount = 0;
        for (int offset = 0; offset < count;) {
            int start = -1;
            int end = -1;
            lines += text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
            ASSERT_EQ(start, offset);
            ASSERT_GT(end, start);
            offset = end;
            ++lineCount;
        }
        EXPECT_EQ(lines, text->text(0, count));
        EXPECT_GE(lineCount, 1);
        for (int offset = 0; offset < count; ++offset) {
            const QRect place = text->characterRect(offset);
            ASSERT_FALSE(place.isEmpty()) << offset;
            ASSERT_TRUE(onScreen.contains(place)) << offset;
            if (!text->text(offset, offset + 1).trimmed().isEmpty()) {
                EXPECT_EQ(text->offsetAtPoint(place.center()), offset);
            }
        }
    }
}

// What is spoken without the focus moving, from Start on: the learner's turn once each time the
// question has played ("Awaiting Answer.", the window's "Awaiting Answer..." without the dots a
// screen reader reads out, or "Submit the Answer.." when a retry keeps the answer), each note
// the learner plays by its name, each replay asked for, and each verdict with the count it
// leaves. The steps in between are not spoken, so nothing covers the
// question's notes.
TEST_F(AccessibilityInWindowTest, AQuizAnnouncesEachWaitOnceAndEachVerdictWithTheScore) {
    const QString awaiting = "Awaiting Answer.";
    const QString submit = "Submit the Answer..";
    const QString note = "@";
    QStringList tenWrong{awaiting};
    for (int attempt = 0; attempt < 10; ++attempt)
        tenWrong << note << "Wrong. %" << (attempt < 9 ? submit : "Out of retries. %");
    struct SCase {
        const char* name;
        std::function<void()> learner;
        // with the count in force where "%" stands, and the next note played where "@" does
        QStringList spoken;
    };
    const SCase cases[] = {
        {"a right answer", [this] { AnswerRight(); }, {awaiting, note, "Right. %"}},
        {"a wrong answer and a retry",
         [this] {
             AnswerWrong();
             PressEnter(); // retry: the question sounds again, the answer is kept
             ASSERT_TRUE(PlayQuestion());
             ASSERT_TRUE(TickUntil(SessionState::AnswerPending));
             Window().Tick();
         },
         {awaiting, note, "Wrong. %", submit}},
        {"a replay while waiting",
         [this] {
             for (int i = 0; i < 3; ++i)
                 Window().Tick();
             Press("replayQuestionLink");
             ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));
             for (int i = 0; i < 3; ++i)
                 Window().Tick();
         },
         {awaiting, "Replay.", awaiting}},
        {"ten wrong answers",
         [this] {
             for (int attempt = 0; attempt < 10; ++attempt) {
                 AnswerWrong();
                 PressEnter();
                 if (attempt < 9) {
                     ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AnswerPending));
                 }
             }
             Window().Tick();
             Window().Tick();
         },
         tenWrong},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.reset();
        Open();
        m_reader.Clear();
        m_played.clear();
        ASSERT_TRUE(AskFirstQuestion());
        Window().Tick();
        c.learner();
        if (HasFatalFailure())
            return;
        const QStringList spoken = m_reader.Announcements();
        ASSERT_EQ(spoken.size(), c.spoken.size()) << spoken.join(" | ").toStdString();
        qsizetype played = 0;
        for (qsizetype i = 0; i < spoken.size(); ++i) {
            QString expected = c.spoken[i];
            if (expected.endsWith('%')) {
                // Each verdict names the count it left, whatever the count is.
                expected.chop(1);
                EXPECT_TRUE(spoken[i].startsWith(expected + "Score "))
                    << spoken[i].toStdString();
                EXPECT_TRUE(spoken[i].endsWith(" of 36.")) << spoken[i].toStdString();
            } else if (expected == note) {
                ASSERT_LT(played, m_played.size());
                EXPECT_EQ(spoken[i], m_played[played++]);
            } else {
                EXPECT_EQ(spoken[i], expected);
            }
        }
    }
}

TEST_F(AccessibilityInWindowTest, AFullQuizEndsSpeakingTestCompleteWithTheFinalScore) {
    Open();
    Find<QAction>("actionStart")->trigger();
    for (int question = 0; question < 36; ++question) {
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer)) << question;
        AnswerRight();
        PressEnter();
    }
    Window().Tick();
    Window().Tick();
    const QStringList spoken = m_reader.Announcements();
    EXPECT_EQ(spoken.count("Awaiting Answer."), 36);
    ASSERT_GE(spoken.size(), 2);
    EXPECT_EQ(spoken.mid(spoken.size() - 2),
              (QStringList{"Right. Score 36 of 36.",
                           "Test Complete. Score 36 of 36. Accuracy 100. Efficiency 100."}));
    EXPECT_EQ(Read("statusLine"), "- No active QA Session in progress -");
}

// A screen reader reads an object when it gets to the event, which may be seconds late: each
// announcement, read again at the end of the quiz, still says what it said when it was sent.
// Without waiting before a new question the end comes straight after the last verdict, and
// "Test Complete" with the final score is spoken all the same.
TEST_F(AccessibilityInWindowTest, AnAnnouncementReadLateSaysWhatItSaidWhenSent) {
    Open();
    Find<QAction>("actionWaitBeforeNewQuestion")->trigger();
    ASSERT_FALSE(Session().WaitBeforeNewQuestion());
    Find<QAction>("actionStart")->trigger();
    for (int question = 0; question < 36; ++question) {
        ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer)) << question;
        AnswerRight();
    }
    ASSERT_TRUE(TickUntil(SessionState::Idle));
    Window().Tick();

    const QStringList spoken = m_reader.Announcements();
    ASSERT_FALSE(spoken.isEmpty());
    EXPECT_EQ(spoken.back(), "Test Complete. Score 36 of 36. Accuracy 100. Efficiency 100.");
    EXPECT_EQ(spoken.count("Awaiting Answer."), 36);
    // The last ones sent, as many as stay readable (far more than a reader lags behind).
    std::vector<SAccessibleEvent> shown;
    for (const SAccessibleEvent& e : m_reader.Events())
        if (e.type == QAccessible::ObjectShow &&
            (e.object == CLiveRegion::kAnnouncementName || e.object == "statusLine"))
            shown.push_back(e);
    ASSERT_GE(shown.size(), CLiveRegion::kKeptAnnouncements);
    for (std::size_t i = shown.size() - CLiveRegion::kKeptAnnouncements; i < shown.size(); ++i) {
        QAccessibleInterface* late = QAccessible::accessibleInterface(shown[i].id);
        ASSERT_NE(late, nullptr) << shown[i].words.toStdString();
        EXPECT_EQ(CAccessibilityRecorder::Shown(late), shown[i].words) << i;
    }
}

TEST_F(AccessibilityInWindowTest, ALinkIsPressedThroughItsAccessibleAction) {
    Open();
    Window().show(); // a link of a window never shown is invisible
    ASSERT_TRUE(AskFirstQuestion());
    EXPECT_EQ(Name("replayQuestionLink"), "Replay Question");
    EXPECT_EQ(Name("nextQuestionLink"), "Next Question");
    EXPECT_FALSE(Face("replayQuestionLink")->state().invisible);
    EXPECT_EQ(Face("replayQuestionLink")->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    EXPECT_EQ(Face("replayQuestionLink")
                  ->actionInterface()
                  ->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{"F6"});

    Press("replayQuestionLink");
    EXPECT_EQ(Session().Replays(), 1);
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));

    m_reader.Clear();
    ClickKey(CurrentNote());
    // Submit and Play the Answer appear: their names change and they become visible.
    EXPECT_EQ(Name("submitLink"), "Submit");
    EXPECT_EQ(Name("playAnswerLink"), "Play the Answer");
    EXPECT_FALSE(Face("submitLink")->state().invisible);
    bool told = false;
    for (const SAccessibleEvent& e : m_reader.Events())
        told = told || (e.object == "submitLink" && e.type == QAccessible::StateChanged);
    EXPECT_TRUE(told) << "a link that appears says so";

    // Play the Answer: plain words while the answer sounds, so no action then.
    Press("playAnswerLink");
    EXPECT_TRUE(Face("playAnswerLink")->state().disabled);
    EXPECT_TRUE(Face("playAnswerLink")->actionInterface()->actionNames().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Face("playAnswerLink")->state().disabled; }));

    Press("submitLink");
    EXPECT_TRUE(InState(SessionState::Verifying));
    EXPECT_TRUE(Face("submitLink")->state().invisible);
    ASSERT_TRUE(TickUntil(SessionState::RightAnswer));

    Press("nextQuestionLink");
    ASSERT_TRUE(PlayQuestion());
    EXPECT_EQ(Read("questionGroup"), "Question 2/36");
}
