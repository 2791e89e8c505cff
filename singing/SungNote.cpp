#include "singing/SungNote.h"

#include <cmath>
#include <limits>

namespace singing {

double PitchOfHz(double hz) {
    if (!(hz > 0.0) || !std::isfinite(hz))
        return std::numeric_limits<double>::quiet_NaN();
    return 69.0 + 12.0 * std::log2(hz / 440.0);
}

double HzOfPitch(double pitch) {
    return 440.0 * std::exp2((pitch - 69.0) / 12.0);
}

} // namespace singing
