/*
 * Builds and queries the key shapes of an on-screen keyboard whose range starts and ends on
 * natural notes. CreateKeys must follow a successful SetRange. It divides the width into units,
 * three per white key, and walks the notes from left to right. Each key's shape comes from its
 * pitch class, and a running position advances by the width that shape claims. FindKey and Paint
 * then work through the resulting list in index order.
 */
#include "piano/KeyLayout.h"

#include "piano/BlackKey.h"
#include "piano/WhiteKeyFull.h"
#include "piano/WhiteKeyLeft.h"
#include "piano/WhiteKeyMiddle.h"
#include "piano/WhiteKeyRight.h"

namespace piano {
namespace {

enum class EShape { Left, Middle, Right, Black };

// The shape of a key between the two ends, and how far the running position moves past it.
EShape InnerShape(unsigned note) {
    // By CreateKeys' advances (Left and Middle 2u, Right 3u, Black u), an octave takes
    // 2+1+2+1+3+2+1+2+1+2+1+3 = 21u, three units for each of its seven white keys.
    switch (note % 12) {
    case 0: // C
    case 5: // F
        return EShape::Left;
    case 2: // D
    case 7: // G
    case 9: // A
        return EShape::Middle;
    case 4:  // E
    case 11: // B
        return EShape::Right;
    default:
        return EShape::Black;
    }
}

bool IsEOrB(unsigned note) {
    // Only E and B may start the keyboard as full keys, since neither has a black key just above
    // it.
    return note % 12 == 4 || note % 12 == 11;
}

} // namespace

bool CKeyLayout::IsNoteNatural(unsigned note) {
    switch (note % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return false;
    default:
        return true;
    }
}

bool CKeyLayout::SetRange(unsigned char lowNote, unsigned char highNote) {
    // Rejects an empty or reversed range and black-key ends, because both end keys are always
    // built as white shapes.
    if (lowNote >= highNote || !IsNoteNatural(lowNote) || !IsNoteNatural(highNote))
        return false;
    m_lowNote = lowNote;
    m_highNote = highNote;
    return true;
}

int CKeyLayout::CountWhiteKeys() const {
    int count = 0;
    for (unsigned note = m_lowNote; note <= m_highNote; ++note) {
        if (IsNoteNatural(note))
            ++count;
    }
    return count;
}

void CKeyLayout::CreateKeys(int rightEdge, int height) {
    DeleteKeys();
    // Without a valid range the key list stays as DeleteKeys left it.
    if (m_highNote <= m_lowNote)
        return; // no valid range yet
    m_rightEdge = rightEdge;
    m_height = height;
    m_keys.resize(static_cast<std::size_t>(m_highNote - m_lowNote + 1));

    // For example, 700 pixels over 7 white keys gives u of about 33.3, so each white key is 100
    // pixels wide.
    const double u = static_cast<double>(m_rightEdge) / CountWhiteKeys() / 3.0;
    m_unit = u;
    // Black keys reach down to 70% of the height; b is the last pixel row.
    const int s = static_cast<int>(m_height * 0.7);
    const int b = m_height - 1;

    // Every coordinate is truncated once from the running double position, so rounding
    // never accumulates along the keyboard.
    double x = 0.0;
    // No black key lies below the low end, so an E or B is built whole; any other natural is built
    // Left and advances 2u, leaving room for the black key after it.
    if (IsEOrB(m_lowNote)) {
        m_keys.front() = std::make_unique<CWhiteKeyFull>(x, u, s, b);
        x += 3 * u;
    } else {
        m_keys.front() = std::make_unique<CWhiteKeyLeft>(x, u, s, b);
        x += 2 * u;
    }
    for (unsigned note = m_lowNote + 1u; note < m_highNote; ++note) {
        // Key i is note m_lowNote + i, which KeyAccessible::Note relies on.
        auto& key = m_keys[note - m_lowNote];
        switch (InnerShape(note)) {
        case EShape::Left:
            key = std::make_unique<CWhiteKeyLeft>(x, u, s, b);
            x += 2 * u;
            break;
        case EShape::Middle:
            key = std::make_unique<CWhiteKeyMiddle>(x, u, s, b);
            x += 2 * u;
            break;
        case EShape::Right:
            key = std::make_unique<CWhiteKeyRight>(x, u, s, b);
            x += 3 * u;
            break;
        case EShape::Black:
            key = std::make_unique<CBlackKey>(x, u, s, b);
            x += u;
            break;
        }
    }
    // At the high end a C or F is built whole, since no black key follows it; D, E, G, A and B are
    // built as Right shapes.
    if (InnerShape(m_highNote) == EShape::Left)
        m_keys.back() = std::make_unique<CWhiteKeyFull>(x, u, s, b);
    else
        m_keys.back() = std::make_unique<CWhiteKeyRight>(x, u, s, b);
}

int CKeyLayout::FindKey(SPoint pt) const {
    if (m_keys.empty())
        return -1;
    const int last = static_cast<int>(m_keys.size()) - 1;
    // The last key is never tested: any point that no earlier key claims, even one off the
    // keyboard, falls to it.
    for (int i = 0; i < last; ++i) {
        if (m_keys[static_cast<std::size_t>(i)]->HitTest(pt))
            return i;
    }
    return last;
}

void CKeyLayout::Paint(IKeyPainter& painter) const {
    // Painted in index order, so where shapes overlap the later key paints over the earlier one.
    for (const auto& key : m_keys)
        key->Paint(painter);
}

} // namespace piano
