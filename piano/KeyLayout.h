#pragma once
// The piano's keys: which shape each note of the range gets, their integer outlines for a
// client size, and which key lies under a point. Kept free of any widget so that it is
// tested as plain C++; CPianoCtrl owns one and adds the window around it.

#include "piano/IKeyPainter.h"
#include "piano/PianoKey.h"
#include "piano/PianoTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace piano {

class CKeyLayout {
public:
    // True for the pitch classes C, D, E, F, G, A and B.
    static bool IsNoteNatural(unsigned note);

    // Sets the note range; both ends inclusive. Refused (false, nothing changed) unless
    // low < high and both ends are natural, which the layout relies on.
    bool SetRange(unsigned char lowNote, unsigned char highNote);

    // Lays the keys out for a client area whose right-most column is rightEdge and whose
    // height is height, replacing any earlier keys. Needs a range set by SetRange.
    void CreateKeys(int rightEdge, int height);
    void DeleteKeys() { m_keys.clear(); }

    // Number of natural notes in the range; 0 when the range is empty.
    int CountWhiteKeys() const;

    // Index of the key under pt: the first key, in ascending notes, that contains it; the last
    // key when none of the others does (it is never tested). -1 when there are no keys.
    int FindKey(SPoint pt) const;

    // Paints every key in table order.
    void Paint(IKeyPainter& painter) const;

    unsigned char LowNote() const { return m_lowNote; }
    unsigned char HighNote() const { return m_highNote; }
    int RightEdge() const { return m_rightEdge; }
    int Height() const { return m_height; }
    double Unit() const { return m_unit; }
    std::size_t KeyCount() const { return m_keys.size(); }
    // Key of note LowNote() + index.
    CPianoKey& Key(std::size_t index) { return *m_keys.at(index); }
    const CPianoKey& Key(std::size_t index) const { return *m_keys.at(index); }

private:
    int m_rightEdge = 0;
    int m_height = 0;
    unsigned char m_lowNote = 0;
    unsigned char m_highNote = 0;
    double m_unit = 0.0;
    std::vector<std::unique_ptr<CPianoKey>> m_keys;
};

} // namespace piano
