#pragma once
// A white key notched at its top left only (E and B, and D, G or A at the high end).

#include "piano/NotchedWhiteKey.h"

namespace piano {

class CWhiteKeyRight : public CNotchedWhiteKey {
public:
    // x is the left edge of the full-width lower part, u the layout unit, s the split row
    // and b the bottom row.
    CWhiteKeyRight(double x, double u, int s, int b);

    void Paint(IKeyPainter& painter) const override;
};

} // namespace piano
