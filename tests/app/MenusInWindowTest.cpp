// The menus as a keyboard user meets them: every menu and item has its own underlined letter,
// items with a key show it (and it works from the piano), and no key of a menu is one of the
// piano's. Also the Preferences option that marks the piano's keys with the computer keys.
#include "WindowFixture.h"

#include "app/KeyboardCommands.h"
#include "app/MenuMnemonics.h"
#include "platform/VirtualKey.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <map>

namespace {

class MenusInWindowTest : public WindowFixture {
protected:
    void OpenActive() {
        Open();
        Window().show();
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    }

    // Walks a menu's items, and those of its submenus, checking their letters.
    void ExpectMnemonics(const QList<QAction*>& items, const QString& where) {
        std::map<QString, QString> letters; // letter -> item
        for (QAction* item : items) {
            if (item->isSeparator())
                continue;
            const QString text = item->text();
            const QKeySequence mnemonic = QKeySequence::mnemonic(text);
            EXPECT_FALSE(mnemonic.isEmpty()) << (where + " | " + text).toStdString();
            const QString letter = mnemonic.toString();
            const auto [at, added] = letters.emplace(letter, text);
            EXPECT_TRUE(added)
                << (where + ": " + text + " and " + at->second + " share " + letter).toStdString();
            m_texts[item->objectName()] = text;
            if (item->menu() != nullptr)
                ExpectMnemonics(item->menu()->actions(), where + " | " + text);
        }
    }

    std::map<QString, QString> m_texts; // object name -> text, marks included
};

// The piano's pixels in a key's face, two pixels in from its edges, that differ from fill.
int Marked(CMIDIKeyboard& piano, const QImage& image, int note) {
    const piano::SRect face = piano.Layout().Key(std::size_t(note - piano.GetLowNote())).Face();
    const QRgb fill = image.pixel((face.left + face.right) / 2, face.top + 2);
    int marked = 0;
    for (int y = face.top + 2; y <= face.bottom - 2; ++y)
        for (int x = face.left + 2; x <= face.right - 2; ++x)
            marked += image.pixel(x, y) != fill;
    return marked;
}

} // namespace

TEST_F(MenusInWindowTest, EveryMenuAndItemHasItsOwnLetterAndTheTextsStayAsTheyRead) {
    Open();
    ExpectMnemonics(Window().menuBar()->actions(), "menu bar");
    // Only the underline is added: each text reads as before.
    const std::map<QString, QString> reads = {
        {"actionExit", "Exit"},
        {"actionStart", "Start"},
        {"actionStop", "Stop"},
        {"actionDrill", "Drill Weak Notes"},
        {"actionWaitBeforeRetry", "Wait before Retry"},
        {"actionWaitBeforeNewQuestion", "Wait before New Question"},
        {"actionStatistics", "Statistics..."},
        {"actionFirstThreeRagas", "The First Three"},
        {"actionAllRagas", "All Ragas"},
        {"actionCarnaticMode", "Carnatic Mode"},
        {"actionWesternMode", "Western Mode"},
        {"actionDisplayKeyNames", "Display Key Names"},
        {"actionShowComputerKeys", "Show Computer Keys"},
        {"actionNoteColor", "Note Color"},
        {"actionSa", "Sa (Tonic)..."},
        {"actionDrone", "Drone"},
        {"actionJustIntonation", "Just Intonation"},
        {"actionMidiDevices", "MIDI Devices"},
        {"actionHowDoI", "How do I .. ?"},
        {"actionKeyBindings", "Key Bindings"},
        {"actionAbout", "About"},
    };
    for (const auto& [name, text] : reads) {
        ASSERT_TRUE(m_texts.count(name)) << name.toStdString();
        EXPECT_EQ(QString(m_texts[name]).remove('&'), text) << name.toStdString();
    }
    // The marks the menus had keep their letters.
    EXPECT_EQ(m_texts["actionNoteColor"], "&Note Color");
    EXPECT_EQ(m_texts["actionMidiDevices"], "&MIDI Devices");
    EXPECT_EQ(m_texts["actionAbout"], "&About");
    EXPECT_EQ(Find<QMenu>("menuPreferences")->title(), "&Preferences");
    EXPECT_EQ(Find<QMenu>("menuHelp")->title(), "&Help");
}

TEST_F(MenusInWindowTest, ItemsShowTheKeysThatWorkAndNoneIsAPianoKey) {
    OpenActive();
    // The items that have a key show it beside their text.
    const std::map<QString, QKeySequence> keys = {{"actionStart", CKeyboardCommands::kStart},
                                                  {"actionStop", CKeyboardCommands::kStop}};
    for (QAction* item : Window().findChildren<QAction*>()) {
        const auto expected = keys.find(item->objectName());
        const bool inMenu = !item->associatedObjects().isEmpty() &&
                            qobject_cast<QMenu*>(item->associatedObjects().front()) != nullptr;
        if (expected != keys.end()) {
            EXPECT_EQ(item->shortcut(), expected->second) << item->objectName().toStdString();
        } else if (inMenu) {
            EXPECT_TRUE(item->shortcut().isEmpty()) << item->objectName().toStdString();
        }
        // Every key of the window holds Ctrl or is beyond the piano's octave keys F1 to F5,
        // so the piano's letters, Tab and Backspace stay its own.
        if (item->shortcut().isEmpty())
            continue;
        const QKeyCombination key = item->shortcut()[0];
        const unsigned code = platform::VirtualKeyFromQt(key.key(), 0);
        EXPECT_TRUE((key.keyboardModifiers() & Qt::ControlModifier) != 0 ||
                    (code > platform::vk::kF5 && code <= platform::vk::kF1 + 23))
            << item->objectName().toStdString() << " " << item->shortcut().toString().toStdString();
    }
    // The keys the menus show are the ones that work, from the piano.
    ASSERT_TRUE(Piano().hasFocus());
    QTest::keyClick(&Piano(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(InState(SessionState::Idle)) << "Ctrl+T starts";
    EXPECT_TRUE(Find<QAction>("actionStop")->isEnabled());
    QTest::keyClick(&Piano(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(InState(SessionState::Idle)) << "Ctrl+Shift+T stops";
    // A grayed item's key does nothing, as the item does nothing.
    QTest::keyClick(&Piano(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(InState(SessionState::Idle));
}

TEST(MenuMnemonics, ATextKeepsItsMarkOrTakesTheFirstFreeInitialThenAnyFreeLetter) {
    const struct {
        QString text;
        QString taken;
        QString marked;
        QString takenAfter;
    } cases[] = {
        {"Start", "", "&Start", "s"},
        {"Stop", "s", "S&top", "st"},
        {"Wait before New Question", "wsdt", "Wait &before New Question", "wsdtb"},
        {"Sa (Tonic)...", "s", "S&a (Tonic)...", "sa"},
        {"&Note Color", "c", "&Note Color", "cn"},
        {"Fish && Chips", "", "&Fish && Chips", "f"},
        {"Fish && Chips", "fish", "Fish && &Chips", "fishc"},
        {"ab", "ab", "ab", "ab"}, // every letter taken: no mark
    };
    for (const auto& c : cases) {
        QString taken = c.taken;
        EXPECT_EQ(CMenuMnemonics::Marked(c.text, taken), c.marked) << c.text.toStdString();
        EXPECT_EQ(taken, c.takenAfter) << c.text.toStdString();
    }
}

TEST_F(MenusInWindowTest, ShowComputerKeysMarksThePianoItIsOffByDefaultAndRemembered) {
    Open();
    auto* option = Find<QAction>("actionShowComputerKeys");
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->isCheckable());
    EXPECT_FALSE(option->isChecked());
    EXPECT_TRUE(Find<QMenu>("menuPreferences")->actions().contains(option));
    CMIDIKeyboard& piano = Piano();
    EXPECT_EQ(Marked(piano, piano.grab().toImage(), 60), 0) << "off: Z's key is plain";

    option->trigger();
    EXPECT_TRUE(piano.ShowComputerKeys());
    QImage image = piano.grab().toImage();
    EXPECT_GT(Marked(piano, image, 60), 0) << "Z on middle C";
    EXPECT_GT(Marked(piano, image, 61), 0) << "S on C#";
    EXPECT_EQ(Marked(piano, image, 59), 0) << "no key plays B below";
    // F4 moves the computer keyboard an octave up, and the marks with it.
    QTest::keyClick(&piano, Qt::Key_F4);
    piano.FinishPendingReleases();
    image = piano.grab().toImage();
    EXPECT_EQ(Marked(piano, image, 60), 0);
    EXPECT_GT(Marked(piano, image, 72), 0);
    Close();
    EXPECT_EQ(Stored("ShowComputerKeys").toInt(), 1);

    m_window.reset();
    Open();
    EXPECT_TRUE(Find<QAction>("actionShowComputerKeys")->isChecked());
    EXPECT_TRUE(Piano().ShowComputerKeys());
    Find<QAction>("actionShowComputerKeys")->trigger();
    EXPECT_FALSE(Piano().ShowComputerKeys());
    Close();
    EXPECT_EQ(Stored("ShowComputerKeys").toInt(), 0);
}
