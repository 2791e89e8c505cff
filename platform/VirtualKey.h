#pragma once
// Translates Qt key events to the Windows virtual-key codes and key-message flags that the
// computer-keyboard piano and its listeners speak, so key codes mean the same on every
// platform. Characters are placed as on a US keyboard; a shifted character maps to the code
// of its unshifted key (< and , are both 0xBC).

class QKeyEvent;

namespace platform {

namespace vk {
constexpr unsigned kBack = 0x08;
constexpr unsigned kTab = 0x09;
constexpr unsigned kReturn = 0x0D;
constexpr unsigned kShift = 0x10;
constexpr unsigned kEscape = 0x1B;
constexpr unsigned kLeft = 0x25;
constexpr unsigned kUp = 0x26;
constexpr unsigned kRight = 0x27;
constexpr unsigned kDown = 0x28;
constexpr unsigned kF1 = 0x70;
constexpr unsigned kF5 = 0x74;
constexpr unsigned kOemComma = 0xBC;
// Key-message flag bits: the key was already down (auto-repeat), the key is being released.
constexpr unsigned kFlagPreviousState = 0x4000;
constexpr unsigned kFlagTransition = 0x8000;
} // namespace vk

// The virtual-key code of a Qt key (Qt::Key) with its modifiers; 0 for keys without one.
unsigned VirtualKeyFromQt(int qtKey, unsigned modifiers);
unsigned VirtualKeyCode(const QKeyEvent& event);

// The flag word of the key message: bit 14 for an auto-repeated press and for every
// release, bit 15 for a release.
unsigned KeyMessageFlags(const QKeyEvent& event);

// The character on the key of a virtual-key code, unshifted, as on a US keyboard: 'Z' for
// 0x5A, ',' for 0xBC; 0 for a key without one (Enter, F1, the number pad).
char KeyCapCharacter(unsigned code);

// True for Shift+Tab in either form: Key_Backtab (a real X server) or Key_Tab with Shift.
bool IsShiftTab(const QKeyEvent& event);

} // namespace platform
