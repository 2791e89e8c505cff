// The piano as the window sets it up for a screen reader: its keys named as the answer is
// spoken in the mode and Sa in force, and the Preferences option that lets the
// arrow keys move between the keys, remembered between runs.
#include "WindowFixture.h"

#include "music/NoteNames.h"
#include "platform/DialogRunner.h"

#include <QAccessible>
#include <QAction>
#include <QInputDialog>
#include <QMenu>

namespace {

class PianoAccessInWindowTest : public WindowFixture {
protected:
    void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
    QString KeyName(unsigned note) {
        return QAccessible::queryAccessibleInterface(&Piano())
            ->child(int(note) - 36)
            ->text(QAccessible::Name);
    }
    // Every key's name is the spoken answer of its note alone.
    void ExpectNamesAsTheAnswer(music::Naming naming, int sa) {
        for (unsigned note = 36; note <= 100; ++note) {
            const std::uint8_t notes[] = {static_cast<std::uint8_t>(note)};
            const QString answer =
                QString::fromStdString(music::SpokenAnswerText({naming, sa}, notes));
            ASSERT_EQ(KeyName(note), answer)
                << note << " naming " << int(naming) << " sa " << sa;
        }
    }
    void ChooseSa(const char* note) {
        const auto previous = platform::SetDialogRunner([note](QDialog& dialog) {
            dynamic_cast<QInputDialog&>(dialog).setTextValue(note);
            return int(QDialog::Accepted);
        });
        Trigger("actionSa");
        platform::SetDialogRunner(previous);
    }
};

} // namespace

TEST_F(PianoAccessInWindowTest, KeysAreNamedAsTheAnswerIsSpokenInEachModeAndSa) {
    Open();
    EXPECT_EQ(KeyName(60), "C 3");
    EXPECT_EQ(KeyName(66), "F sharp 3");
    ExpectNamesAsTheAnswer(music::Naming::Western, 0);

    Trigger("actionCarnaticMode");
    EXPECT_EQ(KeyName(60), "Sa, 3");
    EXPECT_EQ(KeyName(66), "Ma 2, 3");
    ExpectNamesAsTheAnswer(music::Naming::Carnatic, 0);

    ChooseSa("D");
    EXPECT_EQ(KeyName(62), "Sa, 3");
    EXPECT_EQ(KeyName(60), "Nee 2, 2");
    ExpectNamesAsTheAnswer(music::Naming::Carnatic, 2);

    Trigger("actionWesternMode");
    EXPECT_EQ(KeyName(62), "D 3") << "Western names do not move with Sa";
    ExpectNamesAsTheAnswer(music::Naming::Western, 2);
}

TEST_F(PianoAccessInWindowTest, StoredModeAndSaNameTheKeysFromTheStart) {
    Put("Mode", 0);
    Put("Sa", 7);
    Open();
    EXPECT_EQ(KeyName(67), "Sa, 3");
    ExpectNamesAsTheAnswer(music::Naming::Carnatic, 7);
}

TEST_F(PianoAccessInWindowTest, TheArrowKeysOptionIsOffByDefaultAndRemembered) {
    Open();
    auto* option = Find<QAction>("actionArrowKeysMoveBetweenKeys");
    ASSERT_NE(option, nullptr);
    // As it reads: the mnemonic's mark is only an underline.
    EXPECT_EQ(QString(option->text()).remove('&'), "Arrow Keys Move Between Piano Keys");
    EXPECT_TRUE(option->isCheckable());
    EXPECT_FALSE(option->isChecked());
    EXPECT_FALSE(Piano().ArrowKeyNavigation());
    // In the Preferences menu, right after Display Key Names.
    const QList<QAction*> preferences = Find<QMenu>("menuPreferences")->actions();
    const qsizetype keyNames = preferences.indexOf(Find<QAction>("actionDisplayKeyNames"));
    ASSERT_GE(keyNames, 0);
    ASSERT_LT(keyNames + 1, preferences.size());
    EXPECT_EQ(preferences[keyNames + 1], option);

    // Off: Right is only a key message, as it always was.
    QTest::keyClick(&Piano(), Qt::Key_Right);
    EXPECT_EQ(Piano().FocusedKey(), -1);

    option->trigger();
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(Piano().ArrowKeyNavigation());
    QTest::keyClick(&Piano(), Qt::Key_Right);
    EXPECT_EQ(Piano().FocusedKey(), 61 - 36);
    Close();
    EXPECT_EQ(Stored("ArrowKeysMoveBetweenKeys").toInt(), 1);

    m_window.reset();
    Open();
    EXPECT_TRUE(Find<QAction>("actionArrowKeysMoveBetweenKeys")->isChecked());
    EXPECT_TRUE(Piano().ArrowKeyNavigation());
    Trigger("actionArrowKeysMoveBetweenKeys");
    EXPECT_FALSE(Piano().ArrowKeyNavigation());
    Close();
    EXPECT_EQ(Stored("ArrowKeysMoveBetweenKeys").toInt(), 0);
}
