#pragma once
// The piano played from the computer keyboard: seventeen keys of the bottom two rows play a
// span of seventeen semitones, an octave setting moves the span, and every key message is
// passed on to the listeners (the window drives the quiz with Enter).

#include "piano/PianoCtrl.h"

#include <unordered_map>

class CMIDIKeyboard : public CPianoCtrl {
    Q_OBJECT
public:
    static constexpr unsigned char kDefaultOctave = 2;
    static constexpr unsigned char kHighestOctave = 4;

    explicit CMIDIKeyboard(QWidget* parent = nullptr);

    unsigned char GetOctave() const { return m_octave; }
    // Stores any value and tells the listeners; keys whose note then falls outside the
    // piano sound nothing.
    void SetOctave(unsigned char octave);

    // Call every listener with the key message's values, under the listener lock.
    void NotifyKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    void NotifyKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags);

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ChangeOctave(unsigned char octave);
    void StepOctaveUp();
    void StepOctaveDown();
    void PlayKey(unsigned nChar);

    std::unordered_map<unsigned, unsigned char> m_keyMap; // virtual-key code -> semitone
    unsigned char m_octave = kDefaultOctave;
    // The note each held key turned on, so its release ends that very note even when the
    // octave has changed meanwhile.
    std::unordered_map<unsigned, unsigned char> m_heldNotes;
};
