/*
 * Maps a Qt key code to a virtual-key code in three passes: the number pad when the keypad
 * modifier is set, then control and function keys, then printable characters. Each pass returns 0
 * to hand the key on to the next. KeyCapCharacter maps the printable codes back to characters,
 * while the flag and Shift+Tab helpers read the event directly.
 */
#include "platform/VirtualKey.h"

#include <QKeyEvent>

namespace platform {
namespace {

// Printable characters of a US keyboard, shifted ones on the code of their key.
unsigned FromCharacterKey(int key) {
    // Shifted digit symbols take the code of their digit key: Key_Exclam gives '1', which is 0x31,
    // the same as Key_1.
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    // Each unshifted and shifted punctuation pair shares one code; KeyCapCharacter turns these
    // codes back into the unshifted character.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 0xBB;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 0xBC;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 0xBD;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 0xBE;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 0xBF;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 0xC0;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 0xDB;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 0xDC;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 0xDD;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 0xDE;
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<unsigned>(key); // the same codes as ASCII
    // Letters keep their Qt value, which matches upper-case ASCII: Key_A is 0x41.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>(key);
    // 0 marks a key with no code, such as any character outside the US layout.
    return 0;
}

// The number pad has codes of its own.
unsigned FromKeypadKey(int key) {
    // Keypad 7 gives 0x60 + 7 = 0x67, distinct from the 0x37 that the main-row 7 gets.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return 0x60 + static_cast<unsigned>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    // A keypad key outside this list returns 0, so VirtualKeyFromQt goes on to the other tables;
    // that is where Enter and the arrows on the pad get their codes.
    default:
        return 0;
    }
}

unsigned FromControlKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return vk::kBack;
    case Qt::Key_Tab:
    // Backtab gets the Tab code, so Shift+Tab keeps the Tab key's code whichever form Qt reports.
    case Qt::Key_Backtab:
        return vk::kTab;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::kReturn;
    case Qt::Key_Shift:
        return vk::kShift;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Pause:
        return 0x13;
    case Qt::Key_CapsLock:
        return 0x14;
    case Qt::Key_Escape:
        return vk::kEscape;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return vk::kLeft;
    case Qt::Key_Up:
        return vk::kUp;
    case Qt::Key_Right:
        return vk::kRight;
    case Qt::Key_Down:
        return vk::kDown;
    case Qt::Key_Print:
        return 0x2C;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    case Qt::Key_Meta:
        return 0x5B;
    case Qt::Key_Menu:
        return 0x5D;
    case Qt::Key_NumLock:
        return 0x90;
    case Qt::Key_ScrollLock:
        return 0x91;
    default:
        break;
    }
    // Qt's F-keys are contiguous, so Key_F5 gives kF1 + 4 = 0x74, which is vk::kF5.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vk::kF1 + static_cast<unsigned>(key - Qt::Key_F1);
    return 0;
}

} // namespace

unsigned VirtualKeyFromQt(int qtKey, unsigned modifiers) {
    // The keypad table must go first: Qt reports pad digits and operators with the same key codes
    // as the main keys, and only the modifier tells them apart.
    if ((modifiers & Qt::KeypadModifier) != 0) {
        if (const unsigned code = FromKeypadKey(qtKey))
            return code;
    }
    if (const unsigned code = FromControlKey(qtKey))
        return code;
    return FromCharacterKey(qtKey);
}

unsigned VirtualKeyCode(const QKeyEvent& event) {
    // toInt keeps Qt::KeypadModifier in the bit that VirtualKeyFromQt tests.
    return VirtualKeyFromQt(event.key(), static_cast<unsigned>(event.modifiers().toInt()));
}

unsigned KeyMessageFlags(const QKeyEvent& event) {
    // A release sets both bits, 0xC000. An auto-repeated press sets only 0x4000, and a first press
    // sets neither.
    if (event.type() == QEvent::KeyRelease)
        return vk::kFlagPreviousState | vk::kFlagTransition;
    return event.isAutoRepeat() ? vk::kFlagPreviousState : 0u;
}

char KeyCapCharacter(unsigned code) {
    // Digits and letters are their own characters, so 0x5A gives 'Z'. Pad codes from 0x60 up, and
    // the control codes, fall to the default and give 0.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return static_cast<char>(code);
    switch (code) {
    case 0xBA:
        return ';';
    case 0xBB:
        return '=';
    case 0xBC:
        return ',';
    case 0xBD:
        return '-';
    case 0xBE:
        return '.';
    case 0xBF:
        return '/';
    case 0xC0:
        return '`';
    case 0xDB:
        return '[';
    case 0xDC:
        return '\\';
    case 0xDD:
        return ']';
    case 0xDE:
        return '\'';
    default:
        return 0;
    }
}

bool IsShiftTab(const QKeyEvent& event) {
    return event.key() == Qt::Key_Backtab ||
           (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier) != 0);
}

} // namespace platform
