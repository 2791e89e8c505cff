// The piano as a screen reader sees it: a group of key buttons with names, states,
// rectangles and a press action, the events that tell of their changes, and the arrow keys'
// focus mark, on and off.
#include "AccessibleEventLog.h"
#include "RecordingListener.h"

#include "piano/MIDIKeyboard.h"
#include "platform/MessageBoxRecorder.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

namespace {

// The middle of the part of the key that no other key covers.
QPoint FaceCentre(const CPianoCtrl& piano, unsigned note) {
    // The key index is the note minus the lowest note, and the point is the integer middle of the
    // face.
    const piano::SRect face = piano.Layout().Key(note - piano.GetLowNote()).Face();
    return {(face.left + face.right) / 2, (face.top + face.bottom) / 2};
}

// Builds an initialized keyboard with a recording listener, as the MIDI keyboard fixture does,
// while logging the accessibility events the piano sends.
class PianoAccessibleTest : public ::testing::Test {
protected:
    PianoAccessibleTest() {
        m_piano.resize(579, 83);
        m_piano.Initialize();
        m_piano.AddListener(&m_listener);
    }
    QAccessibleInterface* Piano() { return QAccessible::queryAccessibleInterface(&m_piano); }
    // The child index is the note minus 36, the lowest key of an initialized piano.
    QAccessibleInterface* Key(unsigned note) { return Piano()->child(int(note) - 36); }
    // One static log serves every piano, so tests clear it before the steps they check.
    static std::vector<SAccessibleEvent>& Events() { return CAccessibleEventLog::Events(); }
    // The child indices of the logged events of this type that name m_piano.
    std::vector<int> KeyEvents(QAccessible::Event type) {
        return CAccessibleEventLog::ChildEvents(type, &m_piano);
    }

    CAccessibleEventLog m_events; // outlives the piano, which sends events as it goes
    platform::CMessageBoxRecorder m_boxes;
    Log m_log;
    CRecordingListener m_listener{m_log};
    CMIDIKeyboard m_piano;
};

} // namespace

TEST_F(PianoAccessibleTest, ThePianoIsAGroupOfKeyButtonsNamedAsTheAnswerSpellsThem) {
    QAccessibleInterface* piano = Piano();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->role(), QAccessible::Grouping);
    EXPECT_EQ(piano->text(QAccessible::Name), "Piano");
    // 65 keys cover notes 36 to 100.
    ASSERT_EQ(piano->childCount(), 65);

    const struct {
        unsigned note;
        const char* name;
    } keys[] = {{36, "C 1"}, {37, "C sharp 1"}, {47, "B 1"},       {48, "C 2"},
                {60, "C 3"}, {66, "F sharp 3"}, {99, "D sharp 6"}, {100, "E 6"}};
    for (const auto& k : keys) {
        QAccessibleInterface* key = Key(k.note);
        ASSERT_NE(key, nullptr) << k.note;
        EXPECT_TRUE(key->isValid());
        EXPECT_EQ(key->text(QAccessible::Name), k.name);
        EXPECT_EQ(key->role(), QAccessible::Button);
        EXPECT_EQ(key->parent(), piano);
        EXPECT_EQ(piano->indexOfChild(key), int(k.note) - 36);
        EXPECT_EQ(key->childCount(), 0);
        ASSERT_NE(key->actionInterface(), nullptr);
        EXPECT_EQ(key->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});
        EXPECT_TRUE(key->state().checkable);
        EXPECT_FALSE(key->state().pressed);
        EXPECT_FALSE(key->state().focusable) << "no key takes the focus with the option off";
    }

    // An accessible name set on the widget replaces the default name.
    m_piano.setAccessibleName("Keyboard");
    EXPECT_EQ(piano->text(QAccessible::Name), "Keyboard");
}

// A plain CPianoCtrl has no key children until Initialize; the same interface then reports all 65,
// so the count is read at each call.
TEST_F(PianoAccessibleTest, EveryPianoControlHasKeysOnceInitialized) {
    CPianoCtrl plain;
    QAccessibleInterface* piano = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->childCount(), 0);
    EXPECT_EQ(piano->child(0), nullptr);
    plain.resize(579, 83);
    plain.Initialize();
    EXPECT_EQ(piano->childCount(), 65);
    EXPECT_EQ(piano->child(64)->text(QAccessible::Name), "E 6");
}

namespace {

// A class made from the piano for another use, as the Statistics window's note map is.
class CPianoLikeMap : public CPianoCtrl {
    Q_OBJECT
};

} // namespace

// Only the class differs from CPianoCtrl, yet its interface has no key children and is not named
// "Piano".
TEST_F(PianoAccessibleTest, AClassMadeFromThePianoKeepsThePlainWidgetInterface) {
    CPianoLikeMap map;
    map.resize(579, 83);
    map.Initialize();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&map);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_NE(iface->text(QAccessible::Name), "Piano");
}

TEST_F(PianoAccessibleTest, KeyInterfacesAreStableAndGoWithThePiano) {
    // Owned by a unique_ptr so the test can destroy it midway and see what becomes of its keys'
    // interfaces.
    auto other = std::make_unique<CMIDIKeyboard>();
    other->resize(579, 83);
    other->Initialize();
    QAccessibleInterface* piano = QAccessible::queryAccessibleInterface(other.get());
    std::vector<QAccessible::Id> ids;
    // For the first, 25th and last keys, each child call returns the same interface, and its
    // unique id leads back to it.
    for (int index : {0, 24, 64}) {
        QAccessibleInterface* key = piano->child(index);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(piano->child(index), key) << "made once, then found again";
        ids.push_back(QAccessible::uniqueId(key));
        EXPECT_EQ(QAccessible::accessibleInterface(ids.back()), key);
    }
    // Indices outside 0 to 64 give no interface.
    EXPECT_EQ(piano->child(-1), nullptr);
    EXPECT_EQ(piano->child(65), nullptr);
    // indexOfChild gives −1 for a key of the other piano, whichever piano is asked.
    EXPECT_EQ(piano->indexOfChild(Key(60)), -1) << "another piano's key";
    EXPECT_EQ(Piano()->indexOfChild(piano->child(24)), -1);

    // Destroying the piano removes its keys' interfaces, so their ids find nothing afterwards.
    other.reset();
    for (QAccessible::Id id : ids)
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << id;
}

TEST_F(PianoAccessibleTest, KeyRectanglesLieInThePianoAndFindTheirKey) {
    EXPECT_TRUE(Key(60)->rect().isEmpty()) << "not on the screen yet";
    m_piano.move(100, 50);
    m_piano.show();
    // Accessible rectangles are in screen coordinates, so the expected piano rectangle starts at
    // the piano's global origin.
    const QRect pianoRect(m_piano.mapToGlobal(QPoint(0, 0)), m_piano.size());
    ASSERT_EQ(Piano()->rect(), pianoRect);
    for (unsigned note = 36; note <= 100; ++note) {
        const QRect rect = Key(note)->rect();
        EXPECT_TRUE(pianoRect.contains(rect)) << note;
        const QPoint centre = m_piano.mapToGlobal(FaceCentre(m_piano, note));
        EXPECT_TRUE(rect.contains(centre)) << note;
        // childAt at a face centre finds that key, black keys included.
        EXPECT_EQ(Piano()->childAt(centre.x(), centre.y()), Key(note)) << note;
    }
    // A white key's rectangle spans the keyboard's height; a black key's stops above it.
    EXPECT_EQ(Key(60)->rect().height(), 83);
    EXPECT_LT(Key(61)->rect().height(), 83);
    // Points one pixel left of the piano and one pixel below it find no key; QRect::bottom() is
    // the last row inside, so bottom() + 1 is the first row outside.
    EXPECT_EQ(Piano()->childAt(pianoRect.left() - 1, pianoRect.top() + 40), nullptr);
    EXPECT_EQ(Piano()->childAt(pianoRect.left() + 10, pianoRect.bottom() + 1), nullptr);
}

TEST_F(PianoAccessibleTest, PressedStateFollowsEverySourceAndIsAnnounced) {
    const QColor noteColor(0, 0, 255);
    const struct {
        const char* source;
        unsigned note;
        std::function<void()> down;
        std::function<void()> up;
    } cases[] = {
        {"mouse", 64,
         [this] { QTest::mousePress(&m_piano, Qt::LeftButton, {}, FaceCentre(m_piano, 64)); },
         [this] { QTest::mouseRelease(&m_piano, Qt::LeftButton, {}, FaceCentre(m_piano, 64)); }},
        {"note from outside", 61, [this] { m_piano.NoteOn(61, 0xFF0000); },
         [this] { m_piano.NoteOff(61); }},
        {"computer keyboard", 60, [this] { QTest::keyPress(&m_piano, Qt::Key_Z); },
         [this] {
             QTest::keyRelease(&m_piano, Qt::Key_Z);
             m_piano.FinishPendingReleases();
         }},
    };
    // Each source presses and releases one key. The pressed and checked states follow it, the
    // description reads "pressed" only while the key is down, and each change is announced once,
    // with one StateChanged and one DescriptionChanged event for the key's index.
    for (const auto& c : cases) {
        Events().clear();
        QAccessibleInterface* key = Key(c.note);
        c.down();
        EXPECT_TRUE(key->state().pressed) << c.source;
        EXPECT_TRUE(key->state().checked) << c.source;
        // What Orca speaks of a focused key that goes down.
        EXPECT_EQ(key->text(QAccessible::Description), "pressed") << c.source;
        c.up();
        EXPECT_FALSE(key->state().pressed) << c.source;
        EXPECT_FALSE(key->state().checked) << c.source;
        EXPECT_EQ(key->text(QAccessible::Description), "") << c.source;

        // Note 64 is index 28, note 61 is index 25 and note 60 is index 24.
        const int index = int(c.note) - 36;
        EXPECT_EQ(KeyEvents(QAccessible::StateChanged), (std::vector<int>{index, index}))
            << c.source;
        EXPECT_EQ(KeyEvents(QAccessible::DescriptionChanged), (std::vector<int>{index, index}))
            << c.source;
        std::vector<bool> pressed;
        for (const SAccessibleEvent& e : Events()) {
            if (e.type != QAccessible::StateChanged)
                continue;
            // Each StateChanged event marks both pressed and checked as changed and carries the
            // new pressed value: true first, then false.
            EXPECT_TRUE(e.changed.pressed && e.changed.checked) << c.source;
            pressed.push_back(e.pressed);
        }
        EXPECT_EQ(pressed, (std::vector<bool>{true, false})) << c.source;
    }

    // A key already down stays down: nothing to announce.
    Events().clear();
    m_piano.NoteOn(70, 0xFF0000);
    m_piano.NoteOn(70, 0x00FF00);
    m_piano.NoteOff(70);
    m_piano.NoteOff(70);
    // Index 34 is note 70; neither the second NoteOn nor the second NoteOff, for a key already up,
    // adds an event.
    EXPECT_EQ(KeyEvents(QAccessible::StateChanged), (std::vector<int>{34, 34}));
    EXPECT_EQ(KeyEvents(QAccessible::DescriptionChanged), (std::vector<int>{34, 34}));
}

TEST_F(PianoAccessibleTest, ThePressActionSoundsTheKeyOnceAndThenEndsIt) {
    QAccessibleActionInterface* press = Key(60)->actionInterface();
    // The press action logs the note-on at once and leaves the key pressed until a timer ends it.
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m_log, (Log{"on 60"}));
    EXPECT_TRUE(Key(60)->state().pressed) << "held long enough to be heard";
    // Polls the event loop for up to 10 seconds until the hold ends.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Key(60)->state().pressed; }, 10000));
    EXPECT_EQ(m_log, (Log{"on 60", "off 60"}));

    // A second press while the first still sounds strikes the key again and is held for its
    // own full time: the first press's end does not cut it short. (Timers never fire early;
    // on a machine too slow to press within the first hold, there is simply no restrike.)
    m_log.clear();
    press->doAction(QAccessibleActionInterface::pressAction());
    // Half a hold in, the second press ends the first note and strikes the key again.
    QTest::qWait(int(CPianoCtrl::kClickHold.count() / 2));
    QElapsedTimer second;
    second.start();
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(m_log, (Log{"on 60", "off 60", "on 60"}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Key(60)->state().pressed; }, 10000));
    // The second hold lasts at least kClickHold, counted from its own press.
    EXPECT_GE(second.elapsed(), CPianoCtrl::kClickHold.count());
    // Two more holds give any timer left over from the first press time to fire; the log still
    // holds exactly one off for each on.
    QTest::qWait(int(2 * CPianoCtrl::kClickHold.count()));
    EXPECT_EQ(m_log, (Log{"on 60", "off 60", "on 60", "off 60"}));

    // Actions of other names do nothing.
    press->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_log.size(), 4u);
}

TEST_F(PianoAccessibleTest, WithTheOptionOffNavigationKeysOnlyReachTheListeners) {
    // The option starts off.
    EXPECT_FALSE(m_piano.ArrowKeyNavigation());
    const struct {
        Qt::Key key;
        const char* code;
    } cases[] = {{Qt::Key_Left, "25"},
                 {Qt::Key_Right, "27"},
                 {Qt::Key_Home, "24"},
                 {Qt::Key_End, "23"},
                 {Qt::Key_Space, "20"}};
    // Each key gives only its down and up notifications: no note, no mark and no Focus event.
    for (const auto& c : cases) {
        m_log.clear();
        QTest::keyClick(&m_piano, c.key);
        m_piano.FinishPendingReleases();
        EXPECT_EQ(m_log, (Log{std::string("down ") + c.code + " 1 0000",
                              std::string("up ") + c.code + " 1 C000"}))
            << c.code;
    }
    EXPECT_EQ(m_piano.FocusedKey(), -1);
    EXPECT_TRUE(KeyEvents(QAccessible::Focus).empty());
}

TEST_F(PianoAccessibleTest, WithTheOptionOnArrowsHomeAndEndMoveTheMark) {
    // Right and Left step one key at a time, black keys included; Home and End go to 36 and 100,
    // and a step past either end is neither taken nor announced; Shift does not stop a move.
    const struct {
        std::vector<QKeyCombination> keys;
        int focused;                // the key's note
        std::vector<int> announced; // the notes of the Focus events, in order
    } cases[] = {
        {{Qt::Key_Right}, 61, {61}},
        {{Qt::Key_Left}, 59, {59}},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}, 61, {61, 62, 61}},
        {{Qt::Key_Home}, 36, {36}},
        {{Qt::Key_Home, Qt::Key_Left}, 36, {36}},
        {{Qt::Key_End}, 100, {100}},
        {{Qt::Key_End, Qt::Key_Right}, 100, {100}},
        {{Qt::ShiftModifier | Qt::Key_Right}, 61, {61}},
        // With Ctrl or Alt the keys stay the window's shortcuts.
        {{Qt::ControlModifier | Qt::Key_Right, Qt::AltModifier | Qt::Key_End}, 60, {}},
    };
    // Each case uses a fresh piano, so the mark starts on middle C every time, and events from
    // setup are cleared before the keys go in.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        CMIDIKeyboard piano;
        piano.resize(579, 83);
        piano.Initialize();
        piano.SetArrowKeyNavigation(true);
        EXPECT_EQ(piano.FocusedKey(), 60 - 36) << "the mark starts on middle C";
        Events().clear();
        for (QKeyCombination key : c.keys)
            QTest::keyClick(&piano, key.key(), key.keyboardModifiers());
        EXPECT_EQ(piano.FocusedKey(), c.focused - 36) << i;
        std::vector<int> announced;
        for (int index : CAccessibleEventLog::ChildEvents(QAccessible::Focus, &piano))
            announced.push_back(index + 36);
        EXPECT_EQ(announced, c.announced) << i;
        // Moving the mark sounds nothing: the marked key stays off.
        EXPECT_EQ(piano.Layout().Key(std::size_t(c.focused - 36)).IsOn(), false) << i;
    }

    // The plain control moves its mark too; the option off hides it again.
    CPianoCtrl plain;
    // The plain control reaches index 64 with End. Turning the option off hides the mark as −1 but
    // keeps its place, which Home cannot move while the option is off.
    plain.resize(579, 83);
    plain.Initialize();
    plain.SetArrowKeyNavigation(true);
    QTest::keyClick(&plain, Qt::Key_End);
    EXPECT_EQ(plain.FocusedKey(), 64);
    plain.SetArrowKeyNavigation(false);
    EXPECT_EQ(plain.FocusedKey(), -1);
    QTest::keyClick(&plain, Qt::Key_Home);
    plain.SetArrowKeyNavigation(true);
    EXPECT_EQ(plain.FocusedKey(), 64) << "Home with the option off moved nothing";
}

// Space plays the marked key the way the press action does: one note-on per stroke, and a note-off
// later from the timer.
TEST_F(PianoAccessibleTest, WithTheOptionOnSpacePressesTheMarkedKeyOncePerStroke) {
    m_piano.SetArrowKeyNavigation(true);
    // Right moves the mark from 60 to 61; the release is finished so the log clear below starts
    // clean.
    QTest::keyClick(&m_piano, Qt::Key_Right);
    m_piano.FinishPendingReleases();
    m_log.clear();
    QTest::keyPress(&m_piano, Qt::Key_Space);
    // The window system repeats a held key; the repeats press nothing.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&m_piano, &repeat);
    QTest::keyRelease(&m_piano, Qt::Key_Space);
    m_piano.FinishPendingReleases();
    // The repeat logs its key-down but no second note-on, and the note-off has not come yet even
    // though the key is up.
    EXPECT_EQ(m_log, (Log{"on 61", "down 20 1 0000", "down 20 1 4000", "up 20 1 C000"}));
    // The note-off arrives as the fifth entry once the hold timer fires.
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_log.size() == 5; }, 10000));
    EXPECT_EQ(m_log.back(), "off 61");
    // The press action lists Space as its key binding.
    EXPECT_EQ(
        Key(61)->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{"Space"});
}

TEST_F(PianoAccessibleTest, ANewNamingRenamesEveryKeyAndWesternLettersAreTheDefault) {
    EXPECT_EQ(Key(66)->text(QAccessible::Name), "F sharp 3");
    // Every key is renamed, and each of the 65 is announced with one NameChanged event.
    m_piano.SetSpelling({music::Naming::Carnatic, 2});
    EXPECT_EQ(Key(36)->text(QAccessible::Name), "Nee 2, 0");
    EXPECT_EQ(Key(62)->text(QAccessible::Name), "Sa, 3");
    EXPECT_EQ(Key(100)->text(QAccessible::Name), "Ree 2, 6");
    EXPECT_EQ(KeyEvents(QAccessible::NameChanged).size(), 65u);
    // An empty spelling brings back the default Western names.
    m_piano.SetSpelling({});
    EXPECT_EQ(Key(66)->text(QAccessible::Name), "F sharp 3");
}

TEST(PianoKeyNames, TheDefaultSpellsLetterAndOctaveAsTheAnswerDoes) {
    const struct {
        unsigned char note;
        const char* name;
    } cases[] = {{0, "C[-2]"},  {35, "B[0]"},  {36, "C[1]"},  {59, "B[2]"},
                 {61, "C#[3]"}, {82, "A#[4]"}, {127, "G[8]"}, {255, "D#[19]"}};
    // KeyName needs no Initialize and takes any note from 0 to 255: the letter, '#' for a sharp,
    // and the octave note / 12 − 2 in brackets. So 0 gives −2, and 255 gives 21 − 2 = 19, with 255
    // % 12 = 3 giving D#.
    const CPianoCtrl piano;
    for (const auto& c : cases)
        EXPECT_EQ(piano.KeyName(c.note), c.name) << int(c.note);
}

namespace {

// The piano in a window beside a line edit, with shortcuts on Home and Space, as a piano in
// the main window would be.
class PianoFocusTest : public ::testing::Test {
protected:
    // The Home and Space shortcuts count into m_shortcuts, so a test can tell which keys got past
    // the piano. The window is made active first, because key clicks sent to a null widget go to
    // its focus widget.
    PianoFocusTest() {
        auto* layout = new QHBoxLayout(&m_window);
        m_edit = new QLineEdit;
        m_piano = new CMIDIKeyboard;
        m_piano->setFixedSize(579, 83);
        layout->addWidget(m_edit);
        layout->addWidget(m_piano);
        QObject::connect(new QShortcut(Qt::Key_Home, &m_window), &QShortcut::activated,
                         [this] { ++m_shortcuts; });
        QObject::connect(new QShortcut(Qt::Key_Space, &m_window), &QShortcut::activated,
                         [this] { ++m_shortcuts; });
        m_window.show();
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
        m_piano->Initialize();
    }
    QAccessibleInterface* Piano() { return QAccessible::queryAccessibleInterface(m_piano); }
    // Gives the piano the focus from the line edit.
    void FocusPiano() {
        // Focusing the edit first makes the piano's setFocus a real change, and the log is cleared
        // in between so that only the piano's focus events remain.
        m_edit->setFocus();
        CAccessibleEventLog::Events().clear();
        m_piano->setFocus();
    }
    // The object and child of the latest Focus event: what the screen reader reads now.
    std::pair<const QObject*, int> LastFocus() {
        const auto& events = CAccessibleEventLog::Events();
        // Searches newest first. {nullptr, −2} means no Focus event at all, while −1 is what the
        // log holds for the piano itself.
        for (auto e = events.rbegin(); e != events.rend(); ++e) {
            if (e->type == QAccessible::Focus)
                return {e->object, e->child};
        }
        return {nullptr, -2};
    }
    QImage Image() { return m_piano->grab().toImage(); }

    CAccessibleEventLog m_events;
    platform::CMessageBoxRecorder m_boxes;
    QWidget m_window;
    QLineEdit* m_edit = nullptr;
    CMIDIKeyboard* m_piano = nullptr;
    int m_shortcuts = 0;
};

} // namespace

TEST_F(PianoFocusTest, TheScreenReaderLandsOnTheMarkedKeyOnlyWithTheOption) {
    const QObject* piano = m_piano;
    FocusPiano();
    // With the option off, the Focus event names the piano itself and no key is focused.
    QCoreApplication::processEvents();
    EXPECT_EQ(LastFocus(), std::make_pair(piano, -1));
    EXPECT_EQ(Piano()->focusChild(), Piano());
    EXPECT_FALSE(Piano()->child(24)->state().focused);

    m_piano->SetArrowKeyNavigation(true);
    FocusPiano();
    // Qt announces the piano itself after the piano's focus-in handler; the key follows.
    EXPECT_EQ(LastFocus(), std::make_pair(piano, -1));
    QCoreApplication::processEvents();
    // Once the queued announcement runs, key 24, middle C, is focused and focusable.
    EXPECT_EQ(LastFocus(), std::make_pair(piano, 24));
    EXPECT_EQ(Piano()->focusChild(), Piano()->child(24));
    EXPECT_TRUE(Piano()->child(24)->state().focused);
    EXPECT_TRUE(Piano()->child(24)->state().focusable);
    EXPECT_FALSE(Piano()->child(25)->state().focused);

    // Gone before its turn came: the key is not announced.
    FocusPiano();
    // The focus leaves before the queued key announcement runs, so the key is never announced and
    // the edit comes last.
    m_edit->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(LastFocus().first, m_edit);
    EXPECT_FALSE(Piano()->child(24)->state().focused) << "the focus has left the piano";
}

TEST_F(PianoFocusTest, NavigationKeysAreThePianosOnlyWhileTheOptionIsOn) {
    m_piano->setFocus();
    ASSERT_TRUE(m_piano->hasFocus());
    // With the option off, Home and Space pass on to the window's shortcuts.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Home); // to the focus
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_EQ(m_shortcuts, 2);

    // With the option on, the piano takes both keys: Home moves the mark to index 0, note 36, and
    // Space presses that key.
    m_piano->SetArrowKeyNavigation(true);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Home);
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    EXPECT_EQ(m_shortcuts, 2);
    EXPECT_EQ(m_piano->FocusedKey(), 0);
    EXPECT_TRUE(m_piano->Layout().Key(0).IsOn()) << "Space pressed the marked key";
}

TEST_F(PianoFocusTest, TheFocusMarkIsDrawnOnlyWithTheOptionAndTheFocus) {
    const QColor mark(255, 140, 0);
    ASSERT_EQ(CPianoCtrl::kFocusMarkColor, piano::Rgb(255, 140, 0));
    // One pixel in from the face's left edge and half way down, the spot the test reads the mark
    // from.
    const auto markSpot = [this](unsigned note) {
        const piano::SRect face = m_piano->Layout().Key(note - 36).Face();
        return QPoint(face.left + 1, (face.top + face.bottom) / 2);
    };
    m_edit->setFocus();
    const QImage unfocused = Image();
    // With the option off, the focus alone changes nothing that is drawn.
    m_piano->setFocus();
    EXPECT_EQ(Image(), unfocused) << "the option off, the piano looks as it always has";

    m_piano->SetArrowKeyNavigation(true);
    QImage image = Image();
    EXPECT_EQ(image.pixelColor(markSpot(60)), mark);
    EXPECT_NE(image, unfocused);

    QTest::keyClick(m_piano, Qt::Key_Right); // onto the black key C#
    image = Image();
    EXPECT_EQ(image.pixelColor(markSpot(61)), mark);
    // The old key's spot is back to its unfocused colour.
    EXPECT_EQ(image.pixelColor(markSpot(60)), unfocused.pixelColor(markSpot(60)));

    // Moving the focus elsewhere hides the mark even though the option stays on.
    m_edit->setFocus();
    EXPECT_EQ(Image(), unfocused) << "no mark while the keys go elsewhere";
    m_piano->setFocus();
    // With the focus back but the option off, no mark is drawn either.
    m_piano->SetArrowKeyNavigation(false);
    EXPECT_EQ(Image(), unfocused);
}

#include "PianoAccessibleTest.moc"
