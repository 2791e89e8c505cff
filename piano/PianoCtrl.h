#pragma once
// The on-screen piano: shows the keys, lets the learner play them with the mouse, lights the
// notes played elsewhere, and reports every key turned on or off to its listeners.
//
// The key classes are written free of any widget, in namespace piano (layout, hit testing
// and painting through IKeyPainter), so that they are tested as plain C++. CPianoCtrl owns
// the layout and names the key classes as its own nested types through the aliases below:
// CPianoCtrl::CBlackKey and piano::CBlackKey are the same class. Aliases rather than a
// Qt-free base class keep QWidget the only base, so nothing of the geometry's interface
// leaks into the widget's.
//
// Screen readers see the piano through CPianoAccessible: one child per key, named as the
// answer text spells its note in the naming in force, pressed while the key is down. An
// option lets the arrow keys move a focus mark from key to key, for learners who play
// without the mouse.

#include "music/Color.h"
#include "music/Naming.h"
#include "music/NoteRange.h"
#include "piano/BlackKey.h"
#include "piano/KeyLayout.h"
#include "piano/KeyMark.h"
#include "piano/MouseGrab.h"
#include "piano/PianoCtrlListener.h"
#include "piano/PianoKey.h"
#include "piano/PianoTypes.h"
#include "piano/WhiteKeyFull.h"
#include "piano/WhiteKeyLeft.h"
#include "piano/WhiteKeyMiddle.h"
#include "piano/WhiteKeyRight.h"

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

class QKeyEvent;
class QPainter;

class CPianoCtrl : public QWidget {
    Q_OBJECT
public:
    using CPianoKey = piano::CPianoKey;
    using CBlackKey = piano::CBlackKey;
    using CWhiteKeyFull = piano::CWhiteKeyFull;
    using CWhiteKeyLeft = piano::CWhiteKeyLeft;
    using CWhiteKeyMiddle = piano::CWhiteKeyMiddle;
    using CWhiteKeyRight = piano::CWhiteKeyRight;

    static constexpr std::uint32_t kDefaultNoteColor = music::kDefaultNoteColor;
    static constexpr unsigned char kLowNote = music::kPianoRange.lowest;
    static constexpr unsigned char kHighNote = music::kPianoRange.highest;
    // Where the focus mark starts: middle C.
    static constexpr unsigned char kFirstFocusedNote = music::kMiddleC;
    // How long a key pressed by ClickKey sounds: long enough to be heard.
    static constexpr std::chrono::milliseconds kClickHold{300};
    // The colour of the focus mark: plain to see on white, black and lit keys.
    static constexpr std::uint32_t kFocusMarkColor = piano::Rgb(255, 140, 0);

    explicit CPianoCtrl(QWidget* parent = nullptr);
    ~CPianoCtrl() override;

    // Lays the keys out for the current size; call once the widget has its final size.
    bool Initialize();

    // GUI thread only: they repaint and may show an error box. Notes from other threads are
    // handed to the GUI thread by the caller.
    void NoteOn(unsigned char note, std::uint32_t color);
    void NoteOff(unsigned char note);

    // Lights or darkens a key to show a note sounded elsewhere, without telling the listeners:
    // nothing takes it as played. GUI thread only.
    void LightKey(unsigned char note, std::uint32_t color, bool on);

    // The marks of a question that is over, by note; an empty map clears them. A screen reader
    // reads each marked key's role in its description.
    void SetKeyMarks(const std::map<unsigned char, piano::KeyMark>& marks);
    piano::KeyMark KeyMarkOf(unsigned char note) const;

    // Listeners are not owned and are called in the order added. Any thread.
    void AddListener(CPianoCtrlListener* listener);

    unsigned char GetLowNote() const { return m_layout.LowNote(); }
    unsigned char GetHighNote() const { return m_layout.HighNote(); }
    std::uint32_t GetNoteColor() const { return m_noteColor; }
    // Applies to keys turned on afterwards; keys already on keep their colour.
    void SetNoteColor(std::uint32_t color) { m_noteColor = color; }

    // Each pass holds the listener lock while calling every listener. Any thread.
    void NotifyNoteOn(unsigned char note);
    void NotifyNoteOff(unsigned char note);
    void NotifyOctaveChanged(unsigned char octave);

    // The keys' names follow the naming and Sa in force (Western letters until told).
    void SetSpelling(music::Spelling spelling);
    music::Spelling Spelling() const { return m_spelling; }
    // A key's name as the answer text shows it: "C[3]" for 60 in Western letters.
    QString KeyName(unsigned char note) const;
    // The name a screen reader gives the key, as speech says it: "C 3", "C sharp 3".
    QString SpokenKeyName(unsigned char note) const;

    // On: Left and Right move the focus mark from key to key, Home and End to the lowest and
    // highest key, Space presses the marked key. Off (the default): those keys keep whatever
    // meaning they have without it, and nothing is drawn.
    void SetArrowKeyNavigation(bool on);
    bool ArrowKeyNavigation() const { return m_arrowKeyNavigation; }
    // Index of the key with the focus mark while the option is on and keys exist, else -1.
    int FocusedKey() const;

    // Presses a key as a mouse click does: its note on at once (the listeners are told), and
    // off after kClickHold. GUI thread only.
    void ClickKey(int index);

    bool IsInitialized() const { return m_initialized; }
    bool IsMouseCaptured() const { return m_mouseGrab.has_value(); }
    bool IsCursorConfined() const { return m_cursorConfined; }
    int PressedKey() const { return m_pressedKey; }
    const piano::CKeyLayout& Layout() const { return m_layout; }

protected:
    // After the keys' names changed: a piano that paints them fits them anew.
    virtual void SpellingChanged() {}

    template <class Notify> void ForEachListener(Notify&& notify) {
        std::lock_guard lock(m_listenerLock);
        // By index: a listener may add another listener during the pass.
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
            notify(*m_listeners[i]);
    }

    // A navigation key (while the option is on) moves the focus mark or presses the marked
    // key, and true is returned; repeat tells an auto-repeated press, which presses nothing.
    bool HandleNavigationKey(const QKeyEvent& event, bool repeat);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PressKey(int index);
    void ReleaseKey(int index);
    void Redraw(const piano::SRect& bounds);
    // Repaints a key whose on state may have changed and tells assistive technology.
    void KeyChanged(int index, bool wasOn, const piano::SRect& bounds);
    void MoveFocusMark(int index);
    void NotifyKeyFocused();
    void PaintFocusMark(QPainter& painter) const;
    QPoint ConfinedPoint(QPoint point) const;
    void ShowError(const QString& text);

    std::recursive_mutex m_listenerLock;
    std::uint32_t m_noteColor = kDefaultNoteColor;
    piano::CKeyLayout m_layout;
    bool m_initialized = false;
    bool m_cursorConfined = false;
    std::optional<piano::CMouseGrab> m_mouseGrab; // engaged while the control holds the capture
    int m_pressedKey = -1;                        // key held down by the mouse
    std::vector<CPianoCtrlListener*> m_listeners;
    music::Spelling m_spelling;
    bool m_arrowKeyNavigation = false;
    int m_focusedKey = kFirstFocusedNote - kLowNote;
    // Per key pressed by ClickKey: the number of its latest click, so that an earlier click's
    // timer does not cut a later click short.
    std::unordered_map<int, unsigned> m_clicks;
    std::map<unsigned char, piano::KeyMark> m_marks;
    unsigned m_clickSerial = 0;
};
