#pragma once
// A white key notched at its top right only (C and F, and any white key at the low end).

#include "piano/NotchedWhiteKey.h"

namespace piano {

class CWhiteKeyLeft : public CNotchedWhiteKey {
public:
    // x is the left edge of the full-width lower part, u the layout unit, s the split row
    // and b the bottom row.
    CWhiteKeyLeft(double x, double u, int s, int b);

    void Paint(IKeyPainter& painter) const override;
};

} // namespace piano
