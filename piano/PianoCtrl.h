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

#include "piano/BlackKey.h"
#include "piano/KeyLayout.h"
#include "piano/MouseGrab.h"
#include "piano/PianoCtrlListener.h"
#include "piano/PianoKey.h"
#include "piano/PianoTypes.h"
#include "piano/WhiteKeyFull.h"
#include "piano/WhiteKeyLeft.h"
#include "piano/WhiteKeyMiddle.h"
#include "piano/WhiteKeyRight.h"

#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

class CPianoCtrl : public QWidget {
    Q_OBJECT
public:
    using CPianoKey = piano::CPianoKey;
    using CBlackKey = piano::CBlackKey;
    using CWhiteKeyFull = piano::CWhiteKeyFull;
    using CWhiteKeyLeft = piano::CWhiteKeyLeft;
    using CWhiteKeyMiddle = piano::CWhiteKeyMiddle;
    using CWhiteKeyRight = piano::CWhiteKeyRight;

    static constexpr std::uint32_t kDefaultNoteColor = piano::Rgb(0, 150, 250);
    static constexpr unsigned char kLowNote = 36;
    static constexpr unsigned char kHighNote = 100;

    explicit CPianoCtrl(QWidget* parent = nullptr);
    ~CPianoCtrl() override;

    // Lays the keys out for the current size; call once the widget has its final size.
    bool Initialize();

    // GUI thread only: they repaint and may show an error box. Notes from other threads are
    // handed to the GUI thread by the caller.
    void NoteOn(unsigned char note, std::uint32_t color);
    void NoteOff(unsigned char note);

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

    bool IsInitialized() const { return m_initialized; }
    bool IsMouseCaptured() const { return m_mouseGrab.has_value(); }
    bool IsCursorConfined() const { return m_cursorConfined; }
    int PressedKey() const { return m_pressedKey; }
    const piano::CKeyLayout& Layout() const { return m_layout; }

protected:
    template <class Notify> void ForEachListener(Notify&& notify) {
        std::lock_guard lock(m_listenerLock);
        // By index: a listener may add another listener during the pass.
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
            notify(*m_listeners[i]);
    }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PressKey(int index);
    void ReleaseKey(int index);
    void Redraw(const piano::SRect& bounds);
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
};
