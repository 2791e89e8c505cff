#pragma once
// What the Statistics window takes from its caller besides the record's path: the clock
// (tests fix it, so date ranges and the streak are deterministic) and the note names.

#include "stats/FigureTexts.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SStatisticsOptions {
    // Now, in ms UTC. Empty: the system clock.
    std::function<std::int64_t()> nowMs;
    // The learner's UTC offset (seconds east of UTC) at a moment. Empty: the system's zone.
    std::function<int(std::int64_t msUtc)> utcOffset;
    // The name of a note on keys, tooltips and the confusion list. Empty: "C4", "C#4"...
    stats::NoteNamer noteName;
    // Notes as the answer text spells them in a naming mode (0 Carnatic, 1 Western), for the
    // export's named columns. Empty: the names above, separated by blanks.
    std::function<QString(int mode, const std::vector<int>& notes)> answerText;
    // What a scale or raga has the same notes as ("the major scale"). Empty: nothing said.
    std::function<QString(const QString& name)> scaleSameAs;
};
