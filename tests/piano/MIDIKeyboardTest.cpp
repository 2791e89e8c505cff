/*
 * Drives the MIDI keyboard widget with synthetic key, focus and mouse events, and checks what a
 * recording listener logs: note-ons and note-offs, key down and up notifications, and octave
 * changes. Most tests share a fixture whose keyboard is sized, initialized at octave 2 and hooked
 * to a listener that appends to m_log. A release stays pending until FinishPendingReleases, the
 * piano's own timer or a focus loss decides it, so tests let the repeat window pass before they
 * check note-offs. SendKey supplies the auto-repeat flag and time stamps that the repeat tests
 * depend on. A second fixture puts the keyboard in a shown dialog to check focus and dialog keys,
 * and the last test checks the computer keys marked on the drawn keys.
 */
#include "RecordingListener.h"

#include "piano/MIDIKeyboard.h"
#include "platform/MessageBoxRecorder.h"
#include "platform/VirtualKey.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

namespace {

// A key event as the window system delivers it, auto-repeat flag and time stamp included
// (QTest can set neither).
void SendKey(QWidget& widget, QEvent::Type type, int key, bool autoRepeat,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint64 timestamp = 0) {
    // The text is left empty, so only the key code, modifiers and flag reach the keyboard;
    // sendEvent delivers synchronously, so the listener has logged the effect by the time SendKey
    // returns.
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    // The repeat logic compares these stamps: a release and a press with one stamp, or a press
    // soon after a release, count as one held key, as the tests below show.
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(&widget, &event);
}

// Each test gets a fresh keyboard at a fixed size, initialized so it has keys, and hooked to a
// listener that writes into m_log.
class MIDIKeyboardTest : public ::testing::Test {
protected:
    MIDIKeyboardTest() {
        m_keyboard.resize(579, 83);
        m_keyboard.Initialize();
        m_keyboard.AddListener(&m_listener);
    }
    // A release counts once no press of its key has followed within the repeat window.
    void LetTheRepeatWindowPass() { m_keyboard.FinishPendingReleases(); }
    // QTest::keyClick sends an unflagged press and release; finishing the pending release right
    // away puts the note-off in the log before the caller checks it.
    void Click(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&m_keyboard, static_cast<Qt::Key>(key), modifiers);
        LetTheRepeatWindowPass();
    }
    // Counts lit keys over the whole layout, where a bool added to an int counts as 0 or 1; tests
    // end on 0 to show that no note was left sounding.
    int KeysOn() const {
        int on = 0;
        for (std::size_t i = 0; i < m_keyboard.Layout().KeyCount(); ++i)
            on += m_keyboard.Layout().Key(i).IsOn();
        return on;
    }

    // Records any message box the keyboard would show, so a test can check that none appeared.
    platform::CMessageBoxRecorder m_boxes;
    Log m_log;
    // Holds a reference to m_log, so m_log is declared above it; members are built in declaration
    // order.
    CRecordingListener m_listener{m_log};
    // Declared last, so it is destroyed first, before the listener it reports to and the log
    // behind that.
    CMIDIKeyboard m_keyboard;
};

// Octave 2 puts Z on note 60; the layout's key index is the note minus 36, the lowest key.
TEST_F(MIDIKeyboardTest, ZAtTheMiddleOctavePlaysMiddleC) {
    EXPECT_EQ(m_keyboard.GetOctave(), 2);
    QTest::keyPress(&m_keyboard, Qt::Key_Z);
    EXPECT_TRUE(m_keyboard.Layout().Key(60 - 36).IsOn());
    EXPECT_EQ(m_keyboard.Layout().Key(60 - 36).Color(), m_keyboard.GetNoteColor());
    QTest::keyRelease(&m_keyboard, Qt::Key_Z);
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000"})) << "the release waits for a repeat";
    LetTheRepeatWindowPass();
    // The note-off comes before the key-up notification in the log.
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000", "off 60", "up 5A 1 C000"}));
    EXPECT_EQ(KeysOn(), 0);
}

TEST_F(MIDIKeyboardTest, MappedKeysPlayTheirNoteAtTheOctave) {
    // The note is 36 + 12 × octave + the key's place in the map: Slash at octave 4 gives 36 + 48 +
    // 16 = 100, the top key, and J at octave 3 gives 36 + 36 + 10 = 82.
    const struct {
        unsigned char octave;
        int key;
        int note;
    } cases[] = {
        {0, Qt::Key_Z, 36},     {4, Qt::Key_Slash, 100}, {4, Qt::Key_Z, 84},
        {2, Qt::Key_S, 61},     {2, Qt::Key_M, 71},      {2, Qt::Key_Comma, 72},
        {2, Qt::Key_L, 73},     {2, Qt::Key_Period, 74}, {2, Qt::Key_Semicolon, 75},
        {0, Qt::Key_Slash, 52}, {3, Qt::Key_J, 82},
    };
    for (const auto& c : cases) {
        m_keyboard.SetOctave(c.octave);
        // The log is cleared for each case, so indices 0 and 2 hold this click's note-on and
        // note-off, and 1 and 3 hold its key notifications.
        m_log.clear();
        Click(c.key);
        ASSERT_GE(m_log.size(), 4u);
        EXPECT_EQ(m_log[0], "on " + std::to_string(c.note)) << int(c.octave) << " " << c.key;
        EXPECT_EQ(m_log[2], "off " + std::to_string(c.note));
    }
    // No case shows a message box, the top-key case included.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(MIDIKeyboardTest, OctaveKeysStopAtTheEnds) {
    // Tab raises the octave and Backspace lowers it by one, stopping at 4 and 0 with no octave
    // entry; F1 to F5 pick octaves 0 to 4 directly and notify even when unchanged, and F6 changes
    // nothing. Cases with Shift log one extra key-down first, for the modifier press that QTest
    // sends before the key.
    const struct {
        unsigned char from;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::string expected;
    } cases[] = {
        {2, Qt::Key_Tab, Qt::NoModifier, "octave 3|down 09 1 0000"},
        {4, Qt::Key_Tab, Qt::NoModifier, "down 09 1 0000"},
        {2, Qt::Key_Tab, Qt::ShiftModifier, "down 10 1 0000|octave 1|down 09 1 0000"},
        {0, Qt::Key_Tab, Qt::ShiftModifier, "down 10 1 0000|down 09 1 0000"},
        {2, Qt::Key_Backtab, Qt::ShiftModifier, "down 10 1 0000|octave 1|down 09 1 0000"},
        {0, Qt::Key_Backtab, Qt::ShiftModifier, "down 10 1 0000|down 09 1 0000"},
        {2, Qt::Key_Backspace, Qt::NoModifier, "octave 1|down 08 1 0000"},
        {0, Qt::Key_Backspace, Qt::NoModifier, "down 08 1 0000"},
        {2, Qt::Key_F3, Qt::NoModifier, "octave 2|down 72 1 0000"},
        {2, Qt::Key_F1, Qt::NoModifier, "octave 0|down 70 1 0000"},
        {0, Qt::Key_F5, Qt::NoModifier, "octave 4|down 74 1 0000"},
        {2, Qt::Key_F6, Qt::NoModifier, "down 75 1 0000"},
    };
    for (const auto& c : cases) {
        m_keyboard.SetOctave(c.from);
        m_log.clear();
        // Only the press is checked; the release and the repeat window below end each case, so the
        // next one starts with no key down.
        QTest::keyPress(&m_keyboard, static_cast<Qt::Key>(c.key), c.modifiers);
        std::string joined;
        // Puts a '|' between entries and none before the first.
        for (const auto& entry : m_log)
            joined += (joined.empty() ? "" : "|") + entry;
        EXPECT_EQ(joined, c.expected) << "from " << int(c.from) << " key " << c.key;
        QTest::keyRelease(&m_keyboard, static_cast<Qt::Key>(c.key), c.modifiers);
        LetTheRepeatWindowPass();
    }
    EXPECT_EQ(KeysOn(), 0);
}

// From the default octave 2, Tab gives octave 3, so Z plays 36 + 12 × 3 = 72.
TEST_F(MIDIKeyboardTest, TabMovesTheSpanUp) {
    Click(Qt::Key_Tab);
    m_log.clear();
    Click(Qt::Key_Z);
    EXPECT_EQ(m_log.front(), "on 72");
}

TEST_F(MIDIKeyboardTest, AHeldKeyGivesOneNoteOnAndOneNoteOff) {
    SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Z, false);
    // Three flagged release and press pairs: none of them ends the note, and each repeated press
    // logs a key-down whose last field differs from the first press's.
    for (int i = 0; i < 3; ++i) {
        SendKey(m_keyboard, QEvent::KeyRelease, Qt::Key_Z, true); // as X11 repeats
        SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Z, true);
    }
    // Only this unflagged release starts the repeat window.
    SendKey(m_keyboard, QEvent::KeyRelease, Qt::Key_Z, false);
    LetTheRepeatWindowPass();
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000", "down 5A 1 4000", "down 5A 1 4000",
                          "down 5A 1 4000", "off 60", "up 5A 1 C000"}));
}

TEST_F(MIDIKeyboardTest, UnflaggedRepeatPairsOfAHeldKeyStrikeItsNoteOnce) {
    // How X11 sometimes reports a held key: each repeat an unflagged release and press with
    // one time stamp.
    SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Z, false, Qt::NoModifier, 1000);
    // Each pair shares one time stamp; five pairs give five repeat key-downs and no note-off
    // between them.
    for (quint64 t : {1500, 1533, 1566, 1600, 1633}) {
        SendKey(m_keyboard, QEvent::KeyRelease, Qt::Key_Z, false, Qt::NoModifier, t);
        SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Z, false, Qt::NoModifier, t);
    }
    LetTheRepeatWindowPass(); // the key is still down: nothing to decide
    // A release with no press at the same stamp, so it waits like any other release.
    SendKey(m_keyboard, QEvent::KeyRelease, Qt::Key_Z, false, Qt::NoModifier, 4000);
    EXPECT_TRUE(m_keyboard.Layout().Key(60 - 36).IsOn()) << "the release waits for a repeat";
    LetTheRepeatWindowPass();
    const std::string repeat = "down 5A 1 4000";
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000", repeat, repeat, repeat, repeat, repeat,
                          "off 60", "up 5A 1 C000"}));
    EXPECT_EQ(KeysOn(), 0);
}

TEST_F(MIDIKeyboardTest, ARepeatIsTheSameKeyAgainBeforeItsReleaseHasCounted) {
    // The first press comes at 900. With no release, the press at 1000 is a repeat; a release at
    // 1000 followed by a press at 1015 is still one, but a press at 1100 is a new stroke with its
    // own note-off and note-on. So, in time-stamp units, the window is longer than 15 and no
    // longer than 100.
    const struct {
        const char* name;
        quint64 pressAgainAt; // 0: no release before the second press
        Log expected;
    } cases[] = {
        {"pressed again while down", 0, {"on 60", "down 5A 1 0000", "down 5A 1 4000"}},
        {"pressed again within the window", 1015, {"on 60", "down 5A 1 0000", "down 5A 1 4000"}},
        {"pressed again after the window",
         1100,
         {"on 60", "down 5A 1 0000", "off 60", "up 5A 1 C000", "on 60", "down 5A 1 0000"}},
    };
    for (const auto& c : cases) {
        m_log.clear();
        SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Z, false, Qt::NoModifier, 900);
        if (c.pressAgainAt != 0)
            SendKey(m_keyboard, QEvent::KeyRelease, Qt::Key_Z, false, Qt::NoModifier, 1000);
        // std::max turns the no-release case's 0 into 1000.
        SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Z, false, Qt::NoModifier,
                std::max<quint64>(c.pressAgainAt, 1000));
        EXPECT_EQ(m_log, c.expected) << c.name;
        // A late release, followed by the window passing, ends each case with every key off.
        SendKey(m_keyboard, QEvent::KeyRelease, Qt::Key_Z, false, Qt::NoModifier, 5000);
        LetTheRepeatWindowPass();
        EXPECT_EQ(KeysOn(), 0) << c.name;
    }
}

TEST_F(MIDIKeyboardTest, AReleaseCountsOnceItsRepeatWindowHasPassed) {
    QTest::keyPress(&m_keyboard, Qt::Key_Z);
    QTest::keyRelease(&m_keyboard, Qt::Key_Z);
    EXPECT_TRUE(m_keyboard.HasPendingReleases());
    // The piano's own timer decides it: no press came.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_keyboard.HasPendingReleases(); }, 5000));
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000", "off 60", "up 5A 1 C000"}));
}

// A focus-out decides the pending release at once, with neither FinishPendingReleases nor the
// timer.
TEST_F(MIDIKeyboardTest, LosingTheFocusDecidesAWaitingRelease) {
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QTest::keyPress(&m_keyboard, Qt::Key_Z);
    QTest::keyRelease(&m_keyboard, Qt::Key_Z);
    QCoreApplication::sendEvent(&m_keyboard, &focusOut);
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000", "off 60", "up 5A 1 C000"}));
    EXPECT_FALSE(m_keyboard.HasPendingReleases());
}

// One unflagged press and five flagged repeats make six presses, but there are only four steps up,
// since the octave stops at 4.
TEST_F(MIDIKeyboardTest, HoldingTabRaisesTheOctaveStepByStep) {
    m_keyboard.SetOctave(0);
    m_log.clear();
    SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Tab, false);
    for (int i = 0; i < 5; ++i)
        SendKey(m_keyboard, QEvent::KeyPress, Qt::Key_Tab, true);
    Log octaves;
    for (const auto& entry : m_log) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        if (entry.rfind("octave", 0) == 0)
            octaves.push_back(entry);
    }
    EXPECT_EQ(octaves, (Log{"octave 1", "octave 2", "octave 3", "octave 4"}));
    EXPECT_EQ(m_keyboard.GetOctave(), 4);
}

// Keys that map to no note log only their down and up notifications; Return and Enter share one
// code.
TEST_F(MIDIKeyboardTest, KeysOutsideTheMapReachOnlyTheKeyNotifications) {
    const struct {
        int key;
        const char* code;
    } cases[] = {{Qt::Key_Q, "51"},    {Qt::Key_Return, "0D"}, {Qt::Key_Enter, "0D"},
                 {Qt::Key_Left, "25"}, {Qt::Key_Escape, "1B"}, {Qt::Key_Space, "20"}};
    for (const auto& c : cases) {
        m_log.clear();
        Click(c.key);
        EXPECT_EQ(m_log, (Log{std::string("down ") + c.code + " 1 0000",
                              std::string("up ") + c.code + " 1 C000"}));
    }
}

// Z is pressed at octave 2, and the octave then moves to 3 and 4 while Z is held. The note-off
// still names 60, the note Z struck, not the note Z maps to now; it sits second to last because
// the key-up follows it.
TEST_F(MIDIKeyboardTest, ChangingTheOctaveWhileAKeyIsHeldLeavesNoNoteOn) {
    QTest::keyPress(&m_keyboard, Qt::Key_Z);
    Click(Qt::Key_Tab);
    Click(Qt::Key_F5);
    QTest::keyRelease(&m_keyboard, Qt::Key_Z);
    LetTheRepeatWindowPass();
    EXPECT_EQ(m_log.front(), "on 60");
    EXPECT_EQ(m_log[m_log.size() - 2], "off 60");
    EXPECT_EQ(KeysOn(), 0);
}

TEST_F(MIDIKeyboardTest, LosingTheFocusWhileAKeyIsHeldEndsItsNote) {
    // The release would go to whoever has the focus now, and the note would sound on.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QTest::keyPress(&m_keyboard, Qt::Key_Z);
    QCoreApplication::sendEvent(&m_keyboard, &focusOut);
    // The focus-out ends the note but logs no key-up, which comes only with the real release
    // below.
    EXPECT_EQ(m_log, (Log{"on 60", "down 5A 1 0000", "off 60"}));
    EXPECT_EQ(KeysOn(), 0);
    QTest::keyRelease(&m_keyboard, Qt::Key_Z); // a late release turns nothing off twice
    EXPECT_EQ(m_log.back(), "up 5A 1 C000");
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "off 60"), 1);
}

TEST_F(MIDIKeyboardTest, AnOctaveOutsideThePianoSoundsNothingAndShowsNoBox) {
    // GetOctave returns the value as set, with no clamping. Z at octave 6 would be 36 + 72 = 108,
    // past the top key 100, so nothing sounds and only the notifications are logged.
    for (unsigned char octave : {6, 9, 61, 250, 255}) {
        m_keyboard.SetOctave(octave);
        EXPECT_EQ(m_keyboard.GetOctave(), octave);
        m_log.clear();
        for (int key : {Qt::Key_Z, Qt::Key_Slash})
            Click(key);
        EXPECT_EQ(m_log, (Log{"down 5A 1 0000", "up 5A 1 C000", "down BF 1 0000", "up BF 1 C000"}))
            << int(octave);
    }
    m_keyboard.SetOctave(5); // Z still lands on the piano, / does not
    m_log.clear();
    for (int key : {Qt::Key_Z, Qt::Key_Slash})
        Click(key);
    // At octave 5, Z gives 96, while Slash would give 112, past the top key 100.
    EXPECT_EQ(m_log, (Log{"on 96", "down 5A 1 0000", "off 96", "up 5A 1 C000", "down BF 1 0000",
                          "up BF 1 C000"}));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(KeysOn(), 0);
}

// 2 is already the octave and 7 lies beyond the keys, yet both are notified.
TEST_F(MIDIKeyboardTest, SetOctaveNotifiesEvenWhenUnchanged) {
    m_keyboard.SetOctave(2);
    m_keyboard.SetOctave(7);
    EXPECT_EQ(m_log, (Log{"octave 2", "octave 7"}));
}

// Without Initialize, Z sounds no note; only its key notifications are logged, and no message box
// appears.
TEST(MIDIKeyboardUninitialized, KeysPlayNothingBeforeInitialize) {
    platform::CMessageBoxRecorder boxes;
    Log log;
    CRecordingListener listener(log);
    CMIDIKeyboard keyboard;
    keyboard.AddListener(&listener);
    QTest::keyClick(&keyboard, Qt::Key_Z);
    keyboard.FinishPendingReleases();
    EXPECT_EQ(log, (Log{"down 5A 1 0000", "up 5A 1 C000"}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The piano in a dialog beside another control, as in the main window.
class MIDIKeyboardInWindowTest : public ::testing::Test {
protected:
    // The widgets are created with new and added to the layout on m_dialog, which makes the dialog
    // their parent, so they are deleted with it. The dialog must be active first, because key
    // clicks sent to a null widget go to the active window's focus widget.
    MIDIKeyboardInWindowTest() {
        auto* layout = new QHBoxLayout(&m_dialog);
        m_edit = new QLineEdit;
        m_keyboard = new CMIDIKeyboard;
        m_keyboard->setFixedSize(579, 83);
        auto* button = new QPushButton("OK");
        // A default button accepts the dialog on Return or Enter unless the piano takes those
        // keys.
        button->setDefault(true);
        layout->addWidget(m_edit);
        layout->addWidget(m_keyboard);
        layout->addWidget(button);
        // Counts Escape shortcuts, so a test can tell whether Escape got past the piano.
        QObject::connect(new QShortcut(Qt::Key_Escape, &m_dialog), &QShortcut::activated,
                         [this] { ++m_escapeShortcuts; });
        m_dialog.show();
        m_dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_dialog));
        m_keyboard->Initialize();
    }

    QDialog m_dialog;
    QLineEdit* m_edit = nullptr;
    CMIDIKeyboard* m_keyboard = nullptr;
    int m_escapeShortcuts = 0;
};

TEST_F(MIDIKeyboardInWindowTest, ClickingThePianoGivesItTheKeyboard) {
    m_edit->setFocus();
    ASSERT_TRUE(m_edit->hasFocus());
    // The click at (100, 70), inside the 579 by 83 keyboard, takes the focus from the line edit.
    QTest::mouseClick(m_keyboard, Qt::LeftButton, {}, {100, 70});
    EXPECT_TRUE(m_keyboard->hasFocus());
}

TEST_F(MIDIKeyboardInWindowTest, ThePianoKeepsFocusAndDialogKeys) {
    m_keyboard->setFocus();
    ASSERT_TRUE(m_keyboard->hasFocus());
    // These keys would normally move the focus, accept or reject the dialog, or trigger the Escape
    // shortcut; the piano must keep every one of them.
    for (int key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
                    Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(static_cast<QWidget*>(nullptr), static_cast<Qt::Key>(key)); // to the focus
        EXPECT_TRUE(m_keyboard->hasFocus()) << key;
        EXPECT_TRUE(m_dialog.isVisible()) << key; // neither accepted nor rejected
    }
    // Shift+Tab is checked on its own, with its modifier.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(m_keyboard->hasFocus());
    // The shortcut never fired, so Escape stayed with the piano.
    EXPECT_EQ(m_escapeShortcuts, 0);
}

} // namespace

// The computer keys marked on the piano's keys come from the key map at the current octave.
TEST_F(MIDIKeyboardTest, ComputerKeysAreTheKeyMapsAtTheOctaveAndMarkedOnlyWhenShown) {
    // ComputerKeyOf gives the key code that plays a note at the current octave, or 0 when no key
    // does. At octave 2 the map covers notes 60 to 76, so 59 and 77 give 0; at octave 3 it starts
    // at 72, so 60 gives 0.
    const struct {
        unsigned char octave;
        unsigned char note;
        unsigned code;
    } cases[] = {
        {2, 60, 0x5A}, {2, 61, 0x53}, {2, 72, 0xBC}, {2, 76, 0xBF},  {2, 59, 0},
        {2, 77, 0},    {0, 36, 0x5A}, {0, 52, 0xBF}, {4, 100, 0xBF}, {3, 60, 0},
    };
    for (const auto& c : cases) {
        m_keyboard.SetOctave(c.octave);
        EXPECT_EQ(m_keyboard.ComputerKeyOf(c.note), c.code) << int(c.octave) << " " << int(c.note);
    }
    // KeyCapCharacter turns a key code into the character drawn on a key, and gives 0 for a code
    // that has none.
    EXPECT_EQ(platform::KeyCapCharacter(0x5A), 'Z');
    EXPECT_EQ(platform::KeyCapCharacter(0xBC), ',');
    EXPECT_EQ(platform::KeyCapCharacter(0xBA), ';');
    EXPECT_EQ(platform::KeyCapCharacter(0x0D), 0);

    m_keyboard.SetOctave(2);
    // The face of a key, two pixels in from its edges.
    const auto face = [this](const QImage& image, int note) {
        // Key faces are in widget pixels, the same as the grabbed image, so a face rectangle
        // copies straight out.
        const piano::SRect f = m_keyboard.Layout().Key(std::size_t(note - 36)).Face();
        // A QRect built from two points counts both corners as inside.
        return image.copy(QRect(QPoint(f.left + 2, f.top + 2), QPoint(f.right - 2, f.bottom - 2)));
    };
    // True when every pixel matches the top-left one, meaning the face carries no mark.
    const auto plain = [](const QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    };
    // Grabbed with marks off, then on: notes 60, 61, 62 and 76 are marked only in the second
    // image, and 59 and 77 in neither, since no computer key plays them.
    QImage off = m_keyboard.grab().toImage();
    m_keyboard.SetShowComputerKeys(true);
    QImage on = m_keyboard.grab().toImage();
    for (int note : {60, 61, 62, 76}) {
        EXPECT_TRUE(plain(face(off, note))) << note;
        EXPECT_FALSE(plain(face(on, note))) << note;
    }
    EXPECT_TRUE(plain(face(on, 59)));
    EXPECT_TRUE(plain(face(on, 77)));
    // Z, X and C are three letters: three different marks on three keys alike.
    EXPECT_NE(face(on, 60), face(on, 62));
    EXPECT_NE(face(on, 62), face(on, 64));
    // A key lit in the note colour keeps its mark.
    QTest::keyPress(&m_keyboard, Qt::Key_Z);
    // Lit while Z is held, the face must still differ from plain under the note colour.
    EXPECT_FALSE(plain(face(m_keyboard.grab().toImage(), 60)));
    QTest::keyRelease(&m_keyboard, Qt::Key_Z);
    LetTheRepeatWindowPass();
    // Turning the marks off again leaves middle C's face plain.
    m_keyboard.SetShowComputerKeys(false);
    EXPECT_TRUE(plain(face(m_keyboard.grab().toImage(), 60)));
}
