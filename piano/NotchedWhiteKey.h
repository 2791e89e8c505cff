#pragma once
// A white key with a notch for a black neighbour: a narrow upper part between the black keys
// (rows 0 to s) on a full-width lower part (rows s to b). The three notched shapes differ
// only in where the upper part sits and in their outline.

#include "piano/PianoKey.h"

namespace piano {

class CNotchedWhiteKey : public CPianoKey {
public:
    bool HitTest(SPoint pt) const override;
    SRect Bounds() const override { return {m_lower.left, 0, m_lower.right, m_lower.bottom}; }
    // The lower part: the full width of the key, with no black key beside it.
    SRect Face() const override { return m_lower; }

    const SRect& Upper() const { return m_upper; }
    const SRect& Lower() const { return m_lower; }

protected:
    CNotchedWhiteKey(const SRect& upper, const SRect& lower) : m_upper(upper), m_lower(lower) {}
    // Fills both parts in the key's colour; the outline is the shape's own.
    void FillParts(IKeyPainter& painter) const;

    SRect m_upper;
    SRect m_lower;
};

} // namespace piano
