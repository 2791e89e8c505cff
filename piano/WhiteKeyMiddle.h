#pragma once
// A white key notched at its top left and top right (D, G and A).

#include "piano/NotchedWhiteKey.h"

namespace piano {

class CWhiteKeyMiddle : public CNotchedWhiteKey {
public:
    // x is the left edge of the full-width lower part, u the layout unit, s the split row
    // and b the bottom row.
    CWhiteKeyMiddle(double x, double u, int s, int b);

    void Paint(IKeyPainter& painter) const override;
};

} // namespace piano
