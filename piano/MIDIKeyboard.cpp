#include "piano/MIDIKeyboard.h"

#include "platform/VirtualKey.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

unsigned RepeatCount(const QKeyEvent& event) {
    return static_cast<unsigned>(std::max(1, event.count()));
}

} // namespace

CMIDIKeyboard::CMIDIKeyboard(QWidget* parent) : CPianoCtrl(parent) {
    // Z is the C of the span; the row above supplies the black keys.
    static constexpr std::array<std::pair<unsigned, unsigned char>, 17> kKeys{{
        {0x5A, 0},  // Z
        {0x53, 1},  // S
        {0x58, 2},  // X
        {0x44, 3},  // D
        {0x43, 4},  // C
        {0x56, 5},  // V
        {0x47, 6},  // G
        {0x42, 7},  // B
        {0x48, 8},  // H
        {0x4E, 9},  // N
        {0x4A, 10}, // J
        {0x4D, 11}, // M
        {0xBC, 12}, // ,
        {0x4C, 13}, // L
        {0xBE, 14}, // .
        {0xBA, 15}, // ;
        {0xBF, 16}, // /
    }};
    m_keyMap.insert(kKeys.begin(), kKeys.end());
    setFocusPolicy(Qt::StrongFocus);
}

void CMIDIKeyboard::SetOctave(unsigned char octave) {
    ChangeOctave(octave);
}

int CMIDIKeyboard::NoteOfKey(unsigned char offset) const {
    // Octave k starts at note 36 + 12k, moved up to the tonic when asked.
    return offset + 12 * (m_octave + 3) + m_keyShift;
}

void CMIDIKeyboard::SetKeyShift(int semitones) {
    const int shift = semitones >= 0 && semitones < 12 ? semitones : 0;
    if (shift == m_keyShift)
        return;
    m_keyShift = shift;
    update(); // the computer keys' marks move with it
}

unsigned CMIDIKeyboard::ComputerKeyOf(unsigned char note) const {
    for (const auto& [code, offset] : m_keyMap)
        if (NoteOfKey(offset) == note)
            return code;
    return 0;
}

void CMIDIKeyboard::SetShowComputerKeys(bool on) {
    if (std::exchange(m_showComputerKeys, on) != on)
        update();
}

void CMIDIKeyboard::paintEvent(QPaintEvent* event) {
    CPianoCtrl::paintEvent(event);
    if (!m_showComputerKeys)
        return;
    QPainter painter(this);
    PaintComputerKeys(painter);
}

void CMIDIKeyboard::PaintComputerKeys(QPainter& painter) const {
    const piano::CKeyLayout& layout = Layout();
    if (layout.KeyCount() == 0)
        return;
    // As large as the narrow black keys hold, bold so a letter reads on any key colour.
    const int blackWidth = static_cast<int>(2.0 * layout.Unit());
    QFont font = painter.font();
    font.setPixelSize(std::clamp(blackWidth - 1, 7, 11));
    font.setBold(true);
    painter.setFont(font);
    for (const auto& [code, offset] : m_keyMap) {
        const int note = NoteOfKey(offset);
        if (note < GetLowNote() || note > GetHighNote())
            continue;
        const char character = platform::KeyCapCharacter(code);
        if (character == 0)
            continue;
        const piano::CPianoKey& key = layout.Key(static_cast<std::size_t>(note - GetLowNote()));
        const piano::SRect face = key.Face();
        const bool black = !piano::CKeyLayout::IsNoteNatural(static_cast<unsigned>(note));
        // The mark stands out from the key's colour, lit or not.
        const std::uint32_t fill = key.IsOn() ? key.Color()
                                   : black    ? piano::CPianoKey::kBlackOffColor
                                              : piano::CPianoKey::kWhiteOffColor;
        const int luminance =
            (299 * piano::RedOf(fill) + 587 * piano::GreenOf(fill) + 114 * piano::BlueOf(fill)) /
            1000;
        painter.setPen(luminance > 140 ? QColor(40, 40, 40) : QColor(240, 240, 240));
        const QRect area(QPoint(face.left + 1, face.top + 1),
                         QPoint(face.right - 1, face.bottom - (black ? 2 : 3)));
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignBottom, QString(QChar(character)));
    }
}

void CMIDIKeyboard::NotifyKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    ForEachListener([&](CPianoCtrlListener& l) { l.OnKeyDown(this, nChar, nRepCnt, nFlags); });
}

void CMIDIKeyboard::NotifyKeyUp(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    ForEachListener([&](CPianoCtrlListener& l) { l.OnKeyUp(this, nChar, nRepCnt, nFlags); });
}

bool CMIDIKeyboard::event(QEvent* event) {
    // The piano keeps these keys for itself: no window shortcut may take them from it.
    if (event->type() == QEvent::ShortcutOverride) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return CPianoCtrl::event(event);
}

// Tab and Shift+Tab change the octave instead of moving the focus.
bool CMIDIKeyboard::focusNextPrevChild(bool /*next*/) {
    return false;
}

void CMIDIKeyboard::keyPressEvent(QKeyEvent* event) {
    const unsigned nChar = platform::VirtualKeyCode(*event);
    bool repeat = event->isAutoRepeat();
    if (const auto pending = m_pendingReleases.find(nChar); pending != m_pendingReleases.end()) {
        // The release and this press are one repeat when they came together (X11 gives both
        // the same time stamp); a press after the window is a new stroke.
        const std::uint64_t gap = event->timestamp() - pending->second.timestamp;
        if (event->timestamp() < pending->second.timestamp ||
            gap <= static_cast<std::uint64_t>(kRepeatWindow.count())) {
            m_pendingReleases.erase(pending);
            repeat = true;
        } else {
            FinishRelease(nChar);
        }
    }
    // A press of a key that is down is a repeat, flagged or not.
    repeat = repeat || m_heldKeys.count(nChar) != 0;
    m_heldKeys.insert(nChar);

    if (nChar >= platform::vk::kF1 && nChar <= platform::vk::kF5) {
        ChangeOctave(static_cast<unsigned char>(nChar - platform::vk::kF1));
    } else if (nChar == platform::vk::kTab) {
        if (platform::IsShiftTab(*event))
            StepOctaveDown();
        else
            StepOctaveUp();
    } else if (nChar == platform::vk::kBack) {
        StepOctaveDown();
    } else if (HandleNavigationKey(*event, repeat)) {
        // The arrow keys' option is on: the focus mark moved, or Space pressed its key.
    } else if (!repeat) {
        PlayKey(nChar);
    }
    // Every key stays here, Enter and Escape included: none reaches the window's buttons.
    event->accept();
    const unsigned flags =
        platform::KeyMessageFlags(*event) | (repeat ? platform::vk::kFlagPreviousState : 0u);
    NotifyKeyDown(nChar, RepeatCount(*event), flags);
}

void CMIDIKeyboard::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // A held key repeats its releases on some desktops; only the real release counts.
    if (event->isAutoRepeat())
        return;
    const unsigned nChar = platform::VirtualKeyCode(*event);
    if (m_heldKeys.count(nChar) != 0) {
        DeferRelease(nChar, *event);
        return;
    }
    // A key pressed elsewhere (before the piano had the focus): nothing of it sounds here.
    NotifyKeyUp(nChar, RepeatCount(*event), platform::KeyMessageFlags(*event));
}

void CMIDIKeyboard::DeferRelease(unsigned nChar, const QKeyEvent& event) {
    const unsigned serial = ++m_releaseSerial;
    m_pendingReleases[nChar] = {event.timestamp(), RepeatCount(event),
                                platform::KeyMessageFlags(event), serial};
    QTimer::singleShot(kRepeatWindow, this, [this, nChar, serial] {
        const auto pending = m_pendingReleases.find(nChar);
        if (pending != m_pendingReleases.end() && pending->second.serial == serial)
            FinishRelease(nChar);
    });
}

void CMIDIKeyboard::FinishRelease(unsigned nChar) {
    const auto pending = m_pendingReleases.find(nChar);
    if (pending == m_pendingReleases.end())
        return;
    const SPendingRelease release = pending->second;
    m_pendingReleases.erase(pending);
    m_heldKeys.erase(nChar);
    if (const auto held = m_heldNotes.find(nChar); held != m_heldNotes.end()) {
        const unsigned char note = held->second;
        m_heldNotes.erase(held);
        NoteOff(note);
    }
    NotifyKeyUp(nChar, release.repeatCount, release.flags);
}

void CMIDIKeyboard::FinishPendingReleases() {
    std::vector<unsigned> keys;
    for (const auto& [key, release] : m_pendingReleases)
        keys.push_back(key);
    for (unsigned key : keys)
        FinishRelease(key);
}

void CMIDIKeyboard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    CPianoCtrl::mousePressEvent(event);
}

void CMIDIKeyboard::focusOutEvent(QFocusEvent* event) {
    // Releases that came before the focus left are real: they count now.
    FinishPendingReleases();
    // The releases of keys held now will go to whoever has the focus: end their notes here,
    // or they would sound on with their keys lit.
    m_heldKeys.clear();
    const auto held = std::exchange(m_heldNotes, {});
    for (const auto& [key, note] : held)
        NoteOff(note);
    CPianoCtrl::focusOutEvent(event);
}

void CMIDIKeyboard::ChangeOctave(unsigned char octave) {
    m_octave = octave;
    if (m_showComputerKeys)
        update();
    NotifyOctaveChanged(octave);
}

void CMIDIKeyboard::StepOctaveUp() {
    if (m_octave < kHighestOctave)
        ChangeOctave(static_cast<unsigned char>(m_octave + 1));
}

void CMIDIKeyboard::StepOctaveDown() {
    if (m_octave > 0)
        ChangeOctave(static_cast<unsigned char>(m_octave - 1));
}

void CMIDIKeyboard::PlayKey(unsigned nChar) {
    const auto mapped = m_keyMap.find(nChar);
    if (mapped == m_keyMap.end() || !IsInitialized())
        return;
    // A stored octave that puts the key outside the piano sounds nothing, silently: one error
    // box per key press would bury the learner.
    const int note = NoteOfKey(mapped->second);
    if (note < GetLowNote() || note > GetHighNote())
        return;
    m_heldNotes[nChar] = static_cast<unsigned char>(note);
    NoteOn(static_cast<unsigned char>(note), GetNoteColor());
}
