// Every command from the keyboard while the piano keeps the focus and its keys: Start and Stop,
// the four links, and the level, instrument and scale/raga choices.
#include "WindowFixture.h"

#include "app/KeyboardCommands.h"
#include "app/LinkLabel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>

namespace {

class KeyboardInWindowTest : public WindowFixture {
protected:
    // The window shown and active, as its keys need.
    void OpenActive() {
        Open();
        Window().show();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        ASSERT_TRUE(Piano().hasFocus());
    }
    // Keys as the learner types them: to whatever has the focus, a popup's list included.
    void Type(const QKeySequence& keys) {
        QWidget* target = QApplication::activePopupWidget();
        if (target != nullptr && target->focusWidget() != nullptr)
            target = target->focusWidget();
        if (target == nullptr)
            target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
    }
    QString LinkText(const char* name) { return Find<CLinkLabel>(name)->LinkText(); }
    std::uint8_t Program() {
        for (const auto& m : Sent())
            if (m[0] == 0xC0)
                return static_cast<std::uint8_t>(m[1]);
        return 0xFF;
    }
};

} // namespace

TEST_F(KeyboardInWindowTest, AQuizRunsFromTheKeyboardWhileThePianoKeepsItsKeys) {
    OpenActive();
    Type(CKeyboardCommands::kStart);
    EXPECT_FALSE(InState(SessionState::Idle)) << "Ctrl+T starts";
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));

    // A link's key acts while its link is shown, as a click does: no answer, no Submit yet.
    Type(CKeyboardCommands::kSubmit);
    Type(CKeyboardCommands::kPlayTheAnswer);
    EXPECT_TRUE(InState(SessionState::AwaitingAnswer));

    Type(CKeyboardCommands::kReplayQuestion);
    EXPECT_EQ(Session().Replays(), 1);
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));

    // The piano's own keys still play, with the focus where it was.
    m_loopback->ClearSent();
    QTest::keyClick(&Piano(), Qt::Key_Z);
    Piano().FinishPendingReleases();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_TRUE(InState(SessionState::AnswerPending));

    Type(CKeyboardCommands::kPlayTheAnswer);
    EXPECT_EQ(LinkText("playAnswerLink"), "Play the Answer") << "sounding the answer";
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return LinkText("playAnswerLink") == "<a>Play the Answer</a>"; }));

    Type(CKeyboardCommands::kSubmit);
    EXPECT_TRUE(InState(SessionState::Verifying));
    Window().Tick();
    Window().Tick();

    Type(CKeyboardCommands::kNextQuestion);
    EXPECT_TRUE(InState(SessionState::PreparingQuestion));
    ASSERT_TRUE(PlayQuestion());
    EXPECT_EQ(Session().CurrentIndex(), 1);
    EXPECT_TRUE(Piano().hasFocus());

    Type(CKeyboardCommands::kStop);
    EXPECT_TRUE(InState(SessionState::Idle)) << "Ctrl+Shift+T stops";
    EXPECT_TRUE(Find<QAction>("actionStart")->isEnabled());
}

TEST_F(KeyboardInWindowTest, TheLevelAndTheInstrumentAreChosenFromTheKeyboard) {
    OpenActive();
    // Ctrl+L: the level radios as a menu, on the level in force.
    Type(CKeyboardCommands::kLevel);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions()[2]->text(), "Multi Note - Mid Octave");
    EXPECT_EQ(menu->activeAction(), menu->actions()[0]);
    Type(QKeySequence(Qt::Key_Down));
    Type(QKeySequence(Qt::Key_Down));
    Type(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(Session().Level().Number(), 2);
    EXPECT_TRUE(Find<QRadioButton>("level2Radio")->isChecked());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(Piano().hasFocus());

    // Ctrl+I: the instrument list opens; a choice sounds the instrument, Escape keeps it.
    auto& instruments = *Find<QComboBox>("instrumentList");
    const int before = instruments.currentIndex();
    m_loopback->ClearSent();
    Type(CKeyboardCommands::kInstrument);
    ASSERT_TRUE(instruments.view()->isVisible());
    Type(QKeySequence(Qt::Key_Down));
    Type(QKeySequence(Qt::Key_Return));
    EXPECT_EQ(instruments.currentIndex(), before + 1);
    EXPECT_EQ(Program(), before + 1);
    EXPECT_TRUE(Piano().hasFocus());
    Type(CKeyboardCommands::kInstrument);
    ASSERT_TRUE(instruments.view()->isVisible());
    Type(QKeySequence(Qt::Key_Down));
    Type(QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(instruments.view()->isVisible());
    EXPECT_EQ(instruments.currentIndex(), before + 1);
    EXPECT_TRUE(Piano().hasFocus());

    // While a quiz runs the levels are offered grayed, as the radios are.
    Type(CKeyboardCommands::kStart);
    Type(CKeyboardCommands::kLevel);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions())
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    Type(QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(Piano().hasFocus());
}

TEST_F(KeyboardInWindowTest, AScaleOrRagaIsChosenFromTheKeyboard) {
    Put("Mode", 0);
    OpenActive();
    auto& list = *Find<QComboBox>("ragaList");
    Type(CKeyboardCommands::kScaleOrRaga);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no list at a note level";

    Find<QRadioButton>("scaleRagaRadio")->click();
    Type(CKeyboardCommands::kStart);
    ASSERT_TRUE(TickUntil(SessionState::Playing));
    Type(CKeyboardCommands::kScaleOrRaga);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "none while the question plays";
    ASSERT_TRUE(PlayQuestion() && TickUntil(SessionState::AwaitingAnswer));

    Type(CKeyboardCommands::kScaleOrRaga);
    ASSERT_TRUE(list.view()->isVisible());
    Type(QKeySequence(Qt::Key_Down));
    Type(QKeySequence(Qt::Key_Return));
    EXPECT_GE(list.currentIndex(), 0);
    EXPECT_TRUE(InState(SessionState::AnswerPending)) << "the choice is the answer";
    EXPECT_EQ(Session().KeyPresses(), 1) << "one choice, one press";
    EXPECT_TRUE(Piano().hasFocus());
    // The list closes on Enter's press; its release reaches the piano alone and does not
    // submit as well.
    QTest::keyRelease(&Piano(), Qt::Key_Return);
    Piano().FinishPendingReleases();
    EXPECT_TRUE(InState(SessionState::AnswerPending));
    // On a real display Qt hands Enter's press to the list after its shortcut check has
    // already chosen and closed it: that is no second choice.
    QTest::keyClick(list.view(), Qt::Key_Return);
    EXPECT_EQ(Session().KeyPresses(), 1);
    PressEnter();
    EXPECT_TRUE(InState(SessionState::Verifying));
}
