#pragma once
// The piano played from the computer keyboard: seventeen keys of the bottom two rows play a
// span of seventeen semitones, an octave setting moves the span, and every key message is
// passed on to the listeners (the window drives the quiz with Enter). With the control's
// arrow-key option on, Left, Right, Home, End and Space work the focus mark as well; none of
// them plays a note.
//
// A held key strikes its note once. Besides the repeats the window system flags, a press of
// a key already down is a repeat, and so is a release followed at once by a press of the same
// key (X11 sometimes reports a repeat as such an unflagged pair). A release is therefore
// decided only when the repeat window has passed without that press.

#include "piano/PianoCtrl.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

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

    // Semitones (0..11) the computer keyboard is moved up from C, so Z plays the tonic: in
    // Carnatic mode with keys starting at Sa. 0 by default.
    void SetKeyShift(int semitones);
    int KeyShift() const { return m_keyShift; }

    // The virtual-key code of the computer key that plays note at the current octave, from
    // the key map; 0 when no key plays it.
    unsigned ComputerKeyOf(unsigned char note) const;

    // On: each key the computer keyboard plays at the current octave is marked with the
    // character of its computer key (Z, S, X ... /), and the marks follow the octave. Off (the
    // default): nothing is drawn.
    void SetShowComputerKeys(bool on);
    bool ShowComputerKeys() const { return m_showComputerKeys; }

    // Call every listener with the key message's values, under the listener lock.
    void NotifyKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);
    void NotifyKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags);

    // How long a release waits for the press that would make it a repeat (measured between
    // the events' own time stamps, and by a timer while no press comes).
    static constexpr std::chrono::milliseconds kRepeatWindow{20};
    // Decides now every release still waiting out the repeat window, as its timer would once
    // the window has passed: the key's note ends and the listeners hear of its release. The
    // loss of the focus calls it; tests call it to step past the window.
    void FinishPendingReleases();
    bool HasPendingReleases() const { return !m_pendingReleases.empty(); }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct SPendingRelease {
        std::uint64_t timestamp = 0; // of the release event
        unsigned repeatCount = 1;
        unsigned flags = 0;
        unsigned serial = 0; // tells this wait's timer from the timer of an earlier one
    };

    // A release of a key that is down: waits out the repeat window before it counts.
    void DeferRelease(unsigned nChar, const QKeyEvent& event);
    void FinishRelease(unsigned nChar);
    void ChangeOctave(unsigned char octave);
    void StepOctaveUp();
    void StepOctaveDown();
    void PlayKey(unsigned nChar);
    // The note of a key map's offset at the current octave; above the piano for a stored
    // octave past the highest.
    int NoteOfKey(unsigned char offset) const;
    void PaintComputerKeys(QPainter& painter) const;

    std::unordered_map<unsigned, unsigned char> m_keyMap; // virtual-key code -> semitone
    unsigned char m_octave = kDefaultOctave;
    int m_keyShift = 0;
    // The note each held key turned on, so its release ends that very note even when the
    // octave has changed meanwhile.
    std::unordered_map<unsigned, unsigned char> m_heldNotes;
    // Keys pressed here and not yet released for good, pending releases included.
    std::unordered_set<unsigned> m_heldKeys;
    std::unordered_map<unsigned, SPendingRelease> m_pendingReleases;
    unsigned m_releaseSerial = 0;
    bool m_showComputerKeys = false;
};
