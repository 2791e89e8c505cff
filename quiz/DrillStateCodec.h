#pragma once
// What a drill schedule has learnt, as bytes to keep in the learning record, so that a drill
// resumes from them instead of learning the learner's whole history again: every item's box,
// due question, answers, last question and error rate, the clock and the item asked last.
// The random source is not kept: a schedule resumes with the seed it was made with, so the
// same seed draws the same questions whether it resumed or learnt everything again.

#include "DrillScheduler.h"

#include <string>
#include <string_view>

namespace quiz {

class CDrillStateCodec {
public:
    static std::string Encode(const CDrillScheduler& schedule);

    // Puts the state in bytes into schedule, whose items must be those it was saved from.
    // Bytes that are damaged, cut short, of another layout or of other items are refused
    // (false) and leave schedule as it was.
    static bool Decode(std::string_view bytes, CDrillScheduler& schedule);
};

} // namespace quiz
