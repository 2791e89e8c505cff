/*
 * Checks the translation from Qt key events to numeric key codes and message flags by building
 * QKeyEvents directly and comparing against fixed tables. Each table row gives a Qt key, the
 * modifiers and the expected value, so new keys are covered by adding rows rather than tests.
 */
#include "platform/VirtualKey.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The table pairs each shifted punctuation key with its unshifted one and expects the same code
// for both, for example Key_Less with Shift and Key_Comma both give 0xBC. The keypad modifier
// changes the code, so Key_Slash gives 0xBF plainly but 0x6F on the keypad. Keys with no mapping,
// such as Key_unknown and Key_VolumeUp, must give 0.
TEST(VirtualKey, QtKeysMapToTheirWindowsCodes) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        unsigned code;
    } cases[] = {
        {Qt::Key_Z, Qt::NoModifier, 0x5A},
        {Qt::Key_Z, Qt::ShiftModifier, 0x5A},
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_Comma, Qt::NoModifier, 0xBC},
        {Qt::Key_Less, Qt::ShiftModifier, 0xBC}, // the shifted comma key
        {Qt::Key_Period, Qt::NoModifier, 0xBE},
        {Qt::Key_Greater, Qt::ShiftModifier, 0xBE},
        {Qt::Key_Semicolon, Qt::NoModifier, 0xBA},
        {Qt::Key_Colon, Qt::ShiftModifier, 0xBA},
        {Qt::Key_Slash, Qt::NoModifier, 0xBF},
        {Qt::Key_Question, Qt::ShiftModifier, 0xBF},
        {Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {Qt::Key_Apostrophe, Qt::NoModifier, 0xDE},
        {Qt::Key_BracketLeft, Qt::NoModifier, 0xDB},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 0xC0},
        {Qt::Key_1, Qt::NoModifier, 0x31},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
        {Qt::Key_ParenRight, Qt::ShiftModifier, 0x30},
        {Qt::Key_Tab, Qt::NoModifier, 0x09},
        {Qt::Key_Tab, Qt::ShiftModifier, 0x09},
        {Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
        {Qt::Key_Backspace, Qt::NoModifier, 0x08},
        {Qt::Key_Return, Qt::NoModifier, 0x0D},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
        {Qt::Key_Escape, Qt::NoModifier, 0x1B},
        {Qt::Key_Space, Qt::NoModifier, 0x20},
        {Qt::Key_Left, Qt::NoModifier, 0x25},
        {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_F1, Qt::NoModifier, 0x70},
        {Qt::Key_F5, Qt::NoModifier, 0x74},
        {Qt::Key_F12, Qt::NoModifier, 0x7B},
        {Qt::Key_Shift, Qt::ShiftModifier, 0x10},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
        {Qt::Key_unknown, Qt::NoModifier, 0},
        {Qt::Key_VolumeUp, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        // Only the key and modifiers are set here, so the mapping must not depend on the event's
        // text or native scan code.
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        // The failure message prints the Qt key in hex together with the modifier bits, to show
        // which row failed.
        EXPECT_EQ(platform::VirtualKeyCode(event), c.code)
            << std::hex << c.key << " modifiers " << c.modifiers.toInt();
    }
}

// An auto-repeated press must set a bit that a first press leaves clear, and a release gives
// 0xC000, which includes that same 0x4000 bit plus one more.
TEST(VirtualKey, FlagsMarkRepeatsAndReleases) {
    const struct {
        QEvent::Type type;
        bool autoRepeat;
        unsigned flags;
    } cases[] = {
        {QEvent::KeyPress, false, 0x0000},
        {QEvent::KeyPress, true, 0x4000},
        {QEvent::KeyRelease, false, 0xC000},
    };
    for (const auto& c : cases) {
        QKeyEvent event(c.type, Qt::Key_Z, Qt::NoModifier, QString(), c.autoRepeat);
        EXPECT_EQ(platform::KeyMessageFlags(event), c.flags);
    }
}

// Qt reports Shift+Tab either as Key_Backtab or as Key_Tab with the Shift modifier, so both forms
// must count as Shift+Tab, while plain Tab must not.
TEST(VirtualKey, ShiftTabInBothForms) {
    EXPECT_TRUE(platform::IsShiftTab(QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::NoModifier)));
    EXPECT_TRUE(platform::IsShiftTab(QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier)));
    EXPECT_FALSE(platform::IsShiftTab(QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier)));
}

} // namespace
