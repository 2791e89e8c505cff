#pragma once
// What the Statistics window takes from its caller besides the record's path: the clock
// (tests fix it, so date ranges and the streak are deterministic) and what scales are alike.

#include <QString>

#include <cstdint>
#include <functional>

struct SStatisticsOptions {
    // Now, in ms UTC. Empty: the system clock.
    std::function<std::int64_t()> nowMs;
    // The learner's UTC offset (seconds east of UTC) at a moment. Empty: the system's zone.
    std::function<int(std::int64_t msUtc)> utcOffset;
    // What a scale or raga has the same notes as ("the major scale"). Empty: nothing said.
    std::function<QString(const QString& name)> scaleSameAs;
};
